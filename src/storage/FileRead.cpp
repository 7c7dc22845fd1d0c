#include "storage/FileRead.h"

#include "storage/UniqueFd.h"
#include "text/LargeBuffer.h"
#include "text/Pieces.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads until the buffer is full or the input ends; returns the count, or -1 with errno.
ssize_t ReadFully(int fd, std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ReadResult Failed(ReadFailure failure, int error, std::vector<std::uint8_t>& bytes)
{
    WipeAndRelease(bytes);
    return {failure, error};
}

// The file's size and time of modification are looked at again once the reading ends: bytes
// written meanwhile would be half shown, or lost from the note at its next save.
ReadResult CheckStillAsOpened(int fd, const FileIdentity& opened)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return {ReadFailure::ReadError, errno};
    if (!FileIdentity::Of(now).Unchanged(opened))
        return {ReadFailure::Changed, 0};
    return {};
}

// A file longer than the readers take is refused before it is read.
ReadResult RefuseTooLarge(const struct stat& info)
{
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileLength)
        return {ReadFailure::TooLarge, EFBIG};
    return {};
}

} // namespace

ReadResult OpenFileToRead(const std::string& path, UniqueFd& fd, struct stat& info)
{
    // Non-blocking, so that a FIFO or a device is refused at once instead of waiting for a writer.
    fd.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid())
        return {ReadFailure::CannotOpen, errno};
    if (::fstat(fd.Get(), &info) != 0)
        return {ReadFailure::ReadError, errno};
    if (!S_ISREG(info.st_mode))
        return {ReadFailure::NotRegularFile, S_ISDIR(info.st_mode) ? EISDIR : 0};
    return RefuseTooLarge(info);
}

ReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileIdentity* identity)
{
    WipeAndRelease(bytes);
    UniqueFd fd;
    struct stat info {};
    if (const ReadResult opened = OpenFileToRead(path, fd, info); !opened.Ok())
        return opened;

    SizeLargeBuffer(bytes, static_cast<std::size_t>(info.st_size));
    const ssize_t n = ReadFully(fd.Get(), bytes.data(), bytes.size());
    if (n < 0)
        return Failed(ReadFailure::ReadError, errno, bytes);
    if (const ReadResult still = CheckStillAsOpened(fd.Get(), FileIdentity::Of(info)); !still.Ok())
        return Failed(still.failure, still.error, bytes);
    if (static_cast<std::size_t>(n) < bytes.size())
        return Failed(ReadFailure::EndedEarly, 0, bytes);
    if (identity)
        *identity = FileIdentity::Of(info);
    return {};
}

ReadResult FileForReading::Open(const std::string& path)
{
    struct stat info {};
    const ReadResult opened = OpenFileToRead(path, m_fd, info);
    return opened.Ok() ? Take(info, 0) : opened;
}

ReadResult FileForReading::OpenDescriptor(int fd)
{
    // A descriptor of its own, so that the one handed over stays open and where it stood.
    m_fd.Reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!m_fd.Valid())
        return {ReadFailure::CannotOpen, errno};
    struct stat info {};
    if (::fstat(m_fd.Get(), &info) != 0)
        return {ReadFailure::ReadError, errno};
    if (!S_ISREG(info.st_mode))
        return {ReadFailure::NotRegularFile, 0};
    const off_t at = ::lseek(m_fd.Get(), 0, SEEK_CUR);
    if (at < 0)
        return {ReadFailure::ReadError, errno};
    return Take(info, static_cast<std::uint64_t>(at));
}

ReadResult FileForReading::Take(const struct stat& info, std::uint64_t start)
{
    if (const ReadResult refused = RefuseTooLarge(info); !refused.Ok())
        return refused;
    if (start > static_cast<std::uint64_t>(info.st_size))
        return {ReadFailure::EndedEarly, 0};
    m_identity = FileIdentity::Of(info);
    m_start = start;
    return {};
}

ReadResult FileForReading::ReadInPieces(std::span<std::uint8_t> buffer,
                                        const std::function<void(std::size_t size)>& sized, const PieceTake& take) const
{
    const auto size = static_cast<std::size_t>(Size());
    sized(size);
    ReadResult result;
    // Read at offsets, so that a descriptor handed over stays where it stood.
    std::uint64_t done = 0;
    const auto fill = [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
        result = ReadFullyAt(m_fd.Get(), m_start + done, room);
        done += room.size();
        return result.Ok() ? std::optional<std::size_t>(room.size()) : std::nullopt;
    };
    const PieceFeed feed = FeedPieces(buffer, size, fill, take);
    // A reading that take stopped is not checked: nothing of it is given out, and a second
    // reading is checked when it ends.
    if (feed == PieceFeed::Stopped || result.failure == ReadFailure::ReadError)
        return result;
    if (const ReadResult still = CheckStillAsOpened(m_fd.Get(), m_identity); !still.Ok())
        return still;
    return result;
}

ReadResult FileForReading::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const
{
    if (const ReadResult read = ReadFullyAt(m_fd.Get(), m_start + offset, into); !read.Ok())
        return read;
    return CheckStillAsOpened(m_fd.Get(), m_identity);
}

ReadResult FileForReading::TakeStateAgain()
{
    struct stat info {};
    if (::fstat(m_fd.Get(), &info) != 0)
        return {ReadFailure::ReadError, errno};
    return Take(info, m_start);
}

ReadResult ReadFullyAt(int fd, std::uint64_t offset, std::span<std::uint8_t> into)
{
    for (std::size_t done = 0; done < into.size();) {
        const ssize_t n = ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {ReadFailure::ReadError, errno};
        if (n == 0)
            return {ReadFailure::EndedEarly, 0};
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity::Of(info);
}

ReadResult ReadToEnd(int fd, std::vector<std::uint8_t>& bytes)
{
    WipeAndRelease(bytes);
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > kMaxFileLength)
                return Failed(ReadFailure::TooLarge, EFBIG, bytes);
            std::vector<std::uint8_t> larger(std::max<std::size_t>(64 * 1024, size * 2));
            if (size > 0)
                std::memcpy(larger.data(), bytes.data(), size);
            WipeAndRelease(bytes);
            bytes.swap(larger);
        }
        const ssize_t n = ReadFully(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0)
            return Failed(ReadFailure::ReadError, errno, bytes);
        size += static_cast<std::size_t>(n);
        if (size < bytes.size())
            break;
    }
    if (size > kMaxFileLength)
        return Failed(ReadFailure::TooLarge, EFBIG, bytes);
    // Shrinking keeps the allocation: the tail is wiped and cut off in place.
    explicit_bzero(bytes.data() + size, bytes.size() - size);
    bytes.resize(size);
    return {};
}
