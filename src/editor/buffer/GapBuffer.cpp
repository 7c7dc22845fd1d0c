#include "GapBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace {

// Room added on growth: a share of the text, so that growing costs a few copies of each unit
// typed, however large the text.
std::size_t SpareRoom(std::size_t length)
{
    return std::max<std::size_t>(length / 16, 4096);
}

void MoveUnits(char16_t* to, const char16_t* from, std::size_t count)
{
    if (count)
        std::memmove(to, from, count * sizeof(char16_t));
}

} // namespace

void GapBuffer::Adopt(std::u16string&& text)
{
    m_store = SecretText(std::move(text));
    m_gapStart = m_gapEnd = m_store.size();
}

void GapBuffer::Clear() noexcept
{
    m_store.Clear();
    m_gapStart = m_gapEnd = 0;
}

void GapBuffer::Copy(std::size_t from, std::size_t to, char16_t* out) const
{
    assert(from <= to && to <= Length());
    const char16_t* data = m_store.data();
    const std::size_t before = from < m_gapStart ? std::min(to, m_gapStart) - from : 0;
    MoveUnits(out, data + from, before);
    from += before;
    MoveUnits(out + before, data + from + GapLength(), to - from);
}

bool GapBuffer::Holds(std::size_t from, std::u16string_view text) const
{
    if (from + text.size() > Length())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (At(from + i) != text[i])
            return false;
    }
    return true;
}

std::u16string_view GapBuffer::Whole() const
{
    assert(AfterGap().empty());
    return BeforeGap();
}

void GapBuffer::Replace(std::size_t from, std::size_t to, std::u16string_view text)
{
    assert(from <= to && to <= Length());
    const std::size_t removed = to - from;
    // Growing first: a new block is laid out with its gap at `from` right away, and a gap widened
    // in place at the end of the text (as after Adopt) moves nothing.
    if (GapLength() + removed < text.size())
        GrowGap(from, text.size() - removed);
    MoveGap(from);
    m_gapEnd += removed;
    MoveUnits(m_store.data() + m_gapStart, text.data(), text.size());
    m_gapStart += text.size();
}

void GapBuffer::MoveGap(std::size_t pos)
{
    char16_t* data = m_store.data();
    if (pos < m_gapStart) {
        const std::size_t count = m_gapStart - pos;
        MoveUnits(data + m_gapEnd - count, data + pos, count);
        m_gapStart -= count;
        m_gapEnd -= count;
    } else if (pos > m_gapStart) {
        const std::size_t count = pos - m_gapStart;
        MoveUnits(data + m_gapStart, data + m_gapEnd, count);
        m_gapStart += count;
        m_gapEnd += count;
    }
}

void GapBuffer::GrowGap(std::size_t pos, std::size_t atLeast)
{
    const std::size_t size = m_store.size();
    const std::size_t extra = atLeast - GapLength() + SpareRoom(Length());
    if (size + atLeast - GapLength() <= m_store.capacity()) {
        // The block has room (a decoder's output usually has): widen the gap in place.
        const std::size_t room = std::min(extra, m_store.capacity() - size);
        const std::size_t after = size - m_gapEnd;
        m_store.GrowInPlace(size + room);
        MoveUnits(m_store.data() + m_gapEnd + room, m_store.data() + m_gapEnd, after);
        m_gapEnd += room;
        return;
    }
    const std::size_t length = Length();
    std::u16string grown;
    grown.reserve(length + GapLength() + extra);
    AppendText(grown, 0, pos);
    grown.resize(grown.size() + GapLength() + extra);
    AppendText(grown, pos, length);
    m_gapEnd = pos + GapLength() + extra;
    m_gapStart = pos;
    m_store = SecretText(std::move(grown));
}

void GapBuffer::AppendText(std::u16string& out, std::size_t from, std::size_t to) const
{
    const std::size_t size = out.size();
    out.resize(size + (to - from));
    Copy(from, to, out.data() + size);
}
