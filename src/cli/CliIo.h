#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading the input and writing the output of a command, with its messages on standard error.

// Writes "sorikai-cli: message" to standard error.
void Complain(std::string_view message);

// Bytes that may be a note's text: wiped when they go.
struct WipedBytes {
    std::vector<std::uint8_t> bytes;
    WipedBytes() = default;
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
    ~WipedBytes();
};

// Reads a whole file, or standard input for "-". On failure tells why, with openFailed
// for a file that cannot be opened or is not a regular file.
bool ReadInput(const std::string& path, const char* openFailed, std::vector<std::uint8_t>& bytes);

// Where a command writes: standard output, or a file saved atomically.
struct OutputTarget {
    std::string path;     // empty for standard output
    bool asked = false;   // standard output named with "-o -"
    bool ToStandardOutput() const { return path.empty(); }
};

// Refuses, with a message, a file that exists unless force, and binary output to a
// terminal unless it was asked for. Checked before anything is read. Returns the exit
// status, kExitSuccess when the output may be written.
int CheckOutput(const OutputTarget& target, bool force, bool binary);

// Writes bytes to the target; on failure tells why.
bool WriteOutput(const OutputTarget& target, std::span<const std::uint8_t> bytes);
