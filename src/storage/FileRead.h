#pragma once

#include "storage/FileIdentity.h"
#include "storage/UniqueFd.h"
#include "text/Pieces.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
    Changed,        // the file grew, shrank or was written to while it was read
};

// What failed, and the system's errno for it (0 where the system gave none).
struct ReadResult {
    ReadFailure failure = ReadFailure::None;
    int error = 0;
    bool Ok() const { return failure == ReadFailure::None; }
};

// Opens a regular file for reading and finds what it is, refusing what the readers do not
// take (not a regular file, longer than kMaxFileLength), as the readers below do.
ReadResult OpenFileToRead(const std::string& path, UniqueFd& fd, struct stat& info);

// Reads a whole regular file into bytes; an empty file gives no bytes. On failure bytes
// is empty. The buffer is sized once, so a caller that wipes it leaves no copy behind.
// identity, when given, receives the file's identity and state as it was read. A file that
// changed while it was read fails with Changed: its bytes may be half old, half new.
ReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileIdentity* identity = nullptr);

// A regular file open for reading, with its identity and state as it was opened: the one
// reader that reads only while the file is as it was. It can be read more than once, each
// time from its start, which is the file's start or, for a descriptor handed over, where it
// stood (standard input after a password line).
class FileForReading {
public:
    // Refuses what the readers do not take: not a regular file, or too large.
    ReadResult Open(const std::string& path);
    // The same for a descriptor already open, read from where it stands; it is not closed.
    ReadResult OpenDescriptor(int fd);
    const FileIdentity& Identity() const { return m_identity; }
    // The bytes from the start on.
    std::uint64_t Size() const { return static_cast<std::uint64_t>(m_identity.size) - m_start; }

    // Reads the whole file from its start in pieces through buffer: sized(size) first, then
    // take(piece, last, used) for each piece as FeedPieces (text/Pieces.h) describes. The bytes
    // left in the buffer are the caller's to wipe. take may stop the reading by returning
    // false; the result is then Ok. A file that changed since it was opened fails with Changed.
    ReadResult ReadInPieces(std::span<std::uint8_t> buffer, const std::function<void(std::size_t size)>& sized,
                            const PieceTake& take) const;

    // Fills into with the file's bytes from offset on (from the start); fails with Changed when
    // the file is no longer in the state it was opened in.
    ReadResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

    // Takes the file as it is now as the state later reads are checked against: for a file
    // held open while the user is asked something, which another program may write meanwhile.
    ReadResult TakeStateAgain();

private:
    ReadResult Take(const struct stat& info, std::uint64_t start);

    UniqueFd m_fd;
    FileIdentity m_identity;
    std::uint64_t m_start = 0;
};

// Fills into with the bytes of fd from offset on: EndedEarly when the file ends first.
ReadResult ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into);

// The identity and state of the file that path leads to now; nothing when there is none.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// Reads an open descriptor (a pipe or a terminal too) to its end. The buffer is wiped
// whenever it moves, as it may hold a note's text.
ReadResult ReadToEnd(int fd, std::vector<std::uint8_t>& bytes);
