#include "LineIndex.h"

#include <algorithm>

#include "GapBuffer.h"

namespace {

// Whether a line starts right after the unit at pos: each unit decides on its own, so a scan may
// start and stop anywhere.
template <typename Text>
bool BreakEndsAfter(const Text& text, std::size_t pos, std::size_t length)
{
    const char16_t unit = text[pos];
    return unit == u'\n' || (unit == u'\r' && (pos + 1 == length || text[pos + 1] != u'\n'));
}

struct GapUnits {
    const GapBuffer& text;
    char16_t operator[](std::size_t pos) const { return text.At(pos); }
};

} // namespace

std::size_t LineIndex::Build(std::u16string_view text)
{
    m_starts.clear();
    m_starts.push_back(0);
    const char16_t* units = text.data();
    const std::size_t length = text.size();
    std::size_t longest = 0;
    auto scan = [&](std::size_t from, std::size_t to) {
        for (std::size_t pos = from; pos < to; ++pos) {
            if (units[pos] > u'\r' || !BreakEndsAfter(units, pos, length))
                continue;
            const std::size_t breakStart = units[pos] == u'\n' && pos > 0 && units[pos - 1] == u'\r' ? pos - 1 : pos;
            longest = std::max(longest, breakStart - m_starts.back());
            m_starts.push_back(pos + 1);
        }
    };
    // Blocks with no unit up to CR are skipped by a test the compiler turns into vector code.
    constexpr std::size_t kBlock = 32;
    std::size_t pos = 0;
    for (; pos + kBlock <= length; pos += kBlock) {
        bool mayBreak = false;
        for (std::size_t i = 0; i < kBlock; ++i)
            mayBreak |= units[pos + i] <= u'\r';
        if (mayBreak)
            scan(pos, pos + kBlock);
    }
    scan(pos, length);
    return std::max(longest, length - m_starts.back());
}

void LineIndex::Clear() noexcept
{
    std::vector<std::size_t>().swap(m_starts);
}

std::size_t LineIndex::Count() const
{
    return m_starts.size();
}

std::size_t LineIndex::Start(std::size_t line) const
{
    return m_starts[line];
}

std::size_t LineIndex::LineOf(std::size_t pos) const
{
    return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin()) - 1;
}

void LineIndex::Update(const GapBuffer& text, std::size_t from, std::size_t removed, std::size_t added)
{
    // Only starts whose two neighbouring units changed can come or go: those in [from, from + removed]
    // before the edit, [from, from + added] after it. Start 0 always stays.
    const auto first = std::lower_bound(m_starts.begin() + 1, m_starts.end(), from);
    const auto last = std::upper_bound(first, m_starts.end(), from + removed);
    const auto firstIndex = first - m_starts.begin();
    std::vector<std::size_t> found;
    const std::size_t length = text.Length();
    const GapUnits units{text};
    for (std::size_t pos = from > 0 ? from - 1 : 0; pos < from + added; ++pos) {
        if (BreakEndsAfter(units, pos, length))
            found.push_back(pos + 1);
    }
    const auto kept = m_starts.erase(first, last);
    for (auto it = kept; it != m_starts.end(); ++it)
        *it = *it - removed + added;
    m_starts.insert(m_starts.begin() + firstIndex, found.begin(), found.end());
}
