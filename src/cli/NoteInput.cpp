#include "cli/NoteInput.h"

#include "cli/CliIo.h"
#include "filekinds/FileKinds.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unistd.h>

bool NoteInput::Open(const std::string& path, const char* openFailed)
{
    m_path = path;
    m_openFailed = openFailed;
    if (path != "-") {
        const ReadResult opened = m_file.Open(path);
        if (!opened.Ok())
            ComplainOfRead(opened);
        return opened.Ok();
    }
    const ReadResult opened = m_file.OpenDescriptor(STDIN_FILENO);
    if (opened.failure == ReadFailure::NotRegularFile) {
        m_isHeld = true;
        return ReadInput(path, openFailed, m_held.bytes);
    }
    if (!opened.Ok())
        ComplainOfRead(opened);
    return opened.Ok();
}

bool NoteInput::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into)
{
    if (offset > Size() || into.size() > Size() - offset) {
        m_readFailure = {ReadFailure::EndedEarly, 0};
        return false;
    }
    if (m_isHeld) {
        std::copy_n(m_held.bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
    }
    m_readFailure = m_file.ReadAt(offset, into);
    return m_readFailure.Ok();
}

ContainerReader NoteInput::Reader()
{
    return [this](std::uint64_t offset, std::span<std::uint8_t> into) { return ReadAt(offset, into); };
}

ReadResult NoteInput::ReadInPieces(std::span<std::uint8_t> buffer, const PieceTake& take) const
{
    if (!m_isHeld)
        return m_file.ReadInPieces(
            buffer, [](std::size_t) {}, take);
    std::uint64_t at = 0;
    FeedPieces(
        buffer, m_held.bytes.size(),
        [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
            std::copy_n(m_held.bytes.begin() + static_cast<std::ptrdiff_t>(at), room.size(), room.begin());
            at += room.size();
            return room.size();
        },
        take);
    return {};
}

void NoteInput::ComplainOfReadFailure() const
{
    ComplainOfRead(m_readFailure);
}

void NoteInput::ComplainOfChange() const
{
    ComplainOfRead({ReadFailure::Changed, 0});
}

void NoteInput::ComplainOfRead(const ReadResult& result) const
{
    ::ComplainOfRead(m_path, result, m_openFailed);
}

bool NoteInput::IsEarlierNote()
{
    std::array<std::uint8_t, 4> start{};
    const std::size_t length = std::min<std::uint64_t>(start.size(), Size());
    if (!ReadAt(0, std::span(start).first(length)))
        return false;
    return filekinds::IsEarlierNote(m_path, std::span(start).first(length));
}
