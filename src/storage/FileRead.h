#pragma once

#include "storage/FileIdentity.h"

#include <cstdint>
#include <string>
#include <vector>

// The one largest file that the text and container readers take.
inline constexpr std::uint64_t kMaxFileLength = 0x7FFFFFFF;

enum class ReadFailure {
    None,
    CannotOpen,     // missing, no permission, ...
    NotRegularFile, // a FIFO, device, socket or folder, refused before any read
    TooLarge,       // longer than kMaxFileLength
    ReadError,      // reading failed after the open
    EndedEarly,     // the file ended before its length
};

// What failed, and the system's errno for it (0 where the system gave none).
struct ReadResult {
    ReadFailure failure = ReadFailure::None;
    int error = 0;
    bool Ok() const { return failure == ReadFailure::None; }
};

// Reads a whole regular file into bytes; an empty file gives no bytes. On failure bytes
// is empty. The buffer is sized once, so a caller that wipes it leaves no copy behind.
// identity, when given, receives the file's identity and state as it was read.
ReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileIdentity* identity = nullptr);

// Reads an open descriptor (a pipe or a terminal too) to its end. The buffer is wiped
// whenever it moves, as it may hold a note's text.
ReadResult ReadToEnd(int fd, std::vector<std::uint8_t>& bytes);
