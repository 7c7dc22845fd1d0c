#include "LineIndex.h"

#include <algorithm>
#include <bit>
#include <cassert>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "GapBuffer.h"

namespace {

// Whether a line starts right after the unit at pos: each unit decides on its own, so a scan may
// start and stop anywhere.
template <typename Text> bool BreakEndsAfter(const Text& text, std::size_t pos, std::size_t length)
{
    const char16_t unit = text[pos];
    return unit == u'\n' || (unit == u'\r' && (pos + 1 == length || text[pos + 1] != u'\n'));
}

struct GapUnits {
    const GapBuffer& text;
    char16_t operator[](std::size_t pos) const { return text.At(pos); }
};

// Bit i is set when the unit at block + i is CR or LF. Text is scanned 16 units at a time and
// only the breaks themselves are looked at one by one: notes of short lines have a break in
// most blocks.
constexpr std::size_t kBlock = 16;

std::uint32_t BreakMask(const char16_t* block)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8));
    const __m128i lowBreaks = _mm_or_si128(_mm_cmpeq_epi16(low, lf), _mm_cmpeq_epi16(low, cr));
    const __m128i highBreaks = _mm_or_si128(_mm_cmpeq_epi16(high, lf), _mm_cmpeq_epi16(high, cr));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lowBreaks, highBreaks)));
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kBlock; ++i)
        mask |= block[i] == u'\n' || block[i] == u'\r' ? 1u << i : 0u;
    return mask;
#endif
}

// Calls found(start) for each line start after a unit of units but the last, in order. The last
// is left to the caller: whether a CR there ends a break depends on what follows the units.
template <typename Found> void ForEachStartWithin(std::u16string_view units, Found found)
{
    if (units.empty())
        return;
    const std::size_t end = units.size() - 1;
    std::size_t pos = 0;
    for (; pos + kBlock <= end; pos += kBlock) {
        for (std::uint32_t mask = BreakMask(units.data() + pos); mask != 0; mask &= mask - 1) {
            const std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(mask));
            if (BreakEndsAfter(units, at, units.size()))
                found(at + 1);
        }
    }
    for (; pos < end; ++pos) {
        if (BreakEndsAfter(units, pos, units.size()))
            found(pos + 1);
    }
}

std::int64_t Signed(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

} // namespace

std::size_t LineIndex::Build(std::u16string_view text)
{
    // Room for a line in every 32 units: most notes have longer lines, so the array is not moved
    // while it fills (a second pass to count them costs as much as the moves), and the room never
    // filled is never touched.
    std::vector<std::int64_t>().swap(m_starts);
    m_starts.reserve(text.size() / 32 + 1);
    m_starts.push_back(0);
    std::size_t longest = 0;
    std::size_t lineStart = 0;
    auto add = [&](std::size_t start) {
        const bool crLf = text[start - 1] == u'\n' && start >= 2 && text[start - 2] == u'\r';
        longest = std::max(longest, start - (crLf ? 2 : 1) - lineStart);
        lineStart = start;
        m_starts.push_back(Signed(start));
    };
    ForEachStartWithin(text, add);
    if (!text.empty() && BreakEndsAfter(text, text.size() - 1, text.size()))
        add(text.size());
    m_gapStart = m_gapEnd = m_starts.size();
    m_length = text.size();
    return std::max(longest, text.size() - lineStart);
}

void LineIndex::Clear() noexcept
{
    std::vector<std::int64_t>().swap(m_starts);
    m_gapStart = m_gapEnd = m_length = 0;
}

std::size_t LineIndex::Start(std::size_t line) const
{
    assert(line < Count());
    if (line < m_gapStart)
        return static_cast<std::size_t>(m_starts[line]);
    return static_cast<std::size_t>(m_starts[line + GapLength()] + Signed(m_length));
}

std::size_t LineIndex::CountUpTo(std::size_t pos) const
{
    const auto begin = m_starts.begin();
    if (m_gapEnd < m_starts.size() && Signed(pos) >= m_starts[m_gapEnd] + Signed(m_length)) {
        const auto after = std::upper_bound(begin + Signed(m_gapEnd), m_starts.end(), Signed(pos) - Signed(m_length));
        return m_gapStart + static_cast<std::size_t>(after - (begin + Signed(m_gapEnd)));
    }
    return static_cast<std::size_t>(std::upper_bound(begin, begin + Signed(m_gapStart), Signed(pos)) - begin);
}

std::size_t LineIndex::LineOf(std::size_t pos) const
{
    return CountUpTo(pos) - 1;
}

void LineIndex::Update(const GapBuffer& text, std::size_t from, std::size_t removed, std::u16string_view added)
{
    // Only starts whose two neighbouring units changed can come or go: those in [from, from + removed]
    // before the edit, [from, from + added] after it. Start 0 always stays.
    const std::size_t first = from > 0 ? CountUpTo(from - 1) : 1;
    const std::size_t last = CountUpTo(from + removed);
    MoveGap(first);
    m_gapEnd += last - first;
    m_length = text.Length();
    const GapUnits units{text};
    if (from > 0 && BreakEndsAfter(units, from - 1, m_length))
        InsertAtGap(from);
    ForEachStartWithin(added, [&](std::size_t start) { InsertAtGap(from + start); });
    if (!added.empty() && BreakEndsAfter(units, from + added.size() - 1, m_length))
        InsertAtGap(from + added.size());
}

void LineIndex::MoveGap(std::size_t line)
{
    const std::int64_t length = Signed(m_length);
    while (line < m_gapStart)
        m_starts[--m_gapEnd] = m_starts[--m_gapStart] - length;
    while (line > m_gapStart)
        m_starts[m_gapStart++] = m_starts[m_gapEnd++] + length;
}

void LineIndex::InsertAtGap(std::size_t start)
{
    if (m_gapStart == m_gapEnd) {
        // Room for a share of the lines, so that a paste of many lines grows the array a few times.
        const std::size_t extra = std::max<std::size_t>(Count() / 8, 64);
        const std::size_t after = m_starts.size() - m_gapEnd;
        m_starts.resize(m_starts.size() + extra);
        std::move_backward(m_starts.begin() + Signed(m_gapEnd), m_starts.begin() + Signed(m_gapEnd + after),
                           m_starts.end());
        m_gapEnd += extra;
    }
    m_starts[m_gapStart++] = Signed(start);
}
