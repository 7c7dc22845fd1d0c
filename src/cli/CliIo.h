#pragma once

#include "crypto/NoteContainer.h"
#include "storage/FileIdentity.h"
#include "storage/FileRead.h"

#include <cstdint>
#include <functional>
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

// Reads a whole file, or standard input for "-". On failure tells why: for a file that
// cannot be opened or is not a regular file, its name, openFailed and the reason.
// identity, when given, receives the file's state as it was read.
bool ReadInput(const std::string& path, const char* openFailed, std::vector<std::uint8_t>& bytes,
               FileIdentity* identity = nullptr);

// Tells why reading path ("-": standard input) failed, as ReadInput does.
void ComplainOfRead(const std::string& path, const ReadResult& result, const char* openFailed);

// Where a command writes: standard output, or a file saved atomically.
struct OutputTarget {
    std::string path;   // empty for standard output
    bool asked = false; // standard output named with "-o -"
    bool ToStandardOutput() const { return path.empty(); }
};

// Refuses, with a message, output onto the input file itself (input is a path or "-"),
// a file that exists unless force, and binary output to a terminal unless it was asked
// for. Checked before anything is read. Returns the exit status, kExitSuccess when the
// output may be written.
int CheckOutput(const OutputTarget& target, const std::string& input, bool force, bool binary);

// Writes bytes to the target; on failure tells why.
bool WriteOutput(const OutputTarget& target, std::span<const std::uint8_t> bytes);

// The same for output made a piece at a time: produce gives each piece to the sink it is
// handed and returns whether it made all of them. A file is put in place only then. A failed
// write is told here; a producer that fails by itself tells why.
using OutputProducer = std::function<bool(const PieceSink& sink)>;
bool WriteOutputFrom(const OutputTarget& target, const OutputProducer& produce, const FileIdentity* expected = nullptr);
