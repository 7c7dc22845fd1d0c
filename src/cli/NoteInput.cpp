#include "cli/NoteInput.h"

#include "cli/CliIo.h"
#include "filekinds/FileKinds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool NoteInput::Open(const std::string& path, const char* openFailed)
{
    m_path = path;
    m_openFailed = openFailed;
    struct stat info {};
    if (path == "-") {
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && at <= info.st_size) {
            m_fd = STDIN_FILENO;
            m_start = static_cast<std::uint64_t>(at);
        } else {
            m_isHeld = true;
            if (!ReadInput(path, openFailed, m_held))
                return false;
            m_size = m_held.size();
            return true;
        }
    } else {
        if (const ReadResult opened = OpenFileToRead(path, m_opened, info); !opened.Ok()) {
            ComplainOfRead(path, opened, openFailed);
            return false;
        }
        m_fd = m_opened.Get();
    }
    m_identity = FileIdentity::Of(info);
    m_size = static_cast<std::uint64_t>(info.st_size) - m_start;
    if (m_size > kMaxFileLength) {
        ComplainOfRead(path, {ReadFailure::TooLarge, EFBIG}, openFailed);
        return false;
    }
    return true;
}

bool NoteInput::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into)
{
    if (offset > m_size || into.size() > m_size - offset) {
        m_readFailure = {ReadFailure::EndedEarly, 0};
        return false;
    }
    if (m_isHeld) {
        std::copy_n(m_held.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
    }
    m_readFailure = ReadFullyAt(m_fd, m_start + offset, into);
    return m_readFailure.Ok();
}

ContainerReader NoteInput::Reader()
{
    return [this](std::uint64_t offset, std::span<std::uint8_t> into) { return ReadAt(offset, into); };
}

void NoteInput::ComplainOfReadFailure() const
{
    ComplainOfRead(m_path, m_readFailure, m_openFailed);
}

void NoteInput::ComplainOfChange() const
{
    ComplainOfRead(m_path, {ReadFailure::Changed, 0}, m_openFailed);
}

bool NoteInput::IsEarlierNote()
{
    std::array<std::uint8_t, 4> start{};
    const std::size_t length = std::min<std::uint64_t>(start.size(), m_size);
    if (!ReadAt(0, std::span(start).first(length)))
        return false;
    return filekinds::IsEarlierNote(m_path, std::span(start).first(length));
}
