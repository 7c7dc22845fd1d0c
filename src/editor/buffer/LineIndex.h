#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class GapBuffer;

// Where each line starts. A line starts after LF, after CR LF, and after a CR not followed by LF.
//
// The starts are kept in one array with a gap at the last edited line. Starts before the gap are
// stored as positions, those after it as distances back from the end of the text, so an edit
// shifts no stored start: it costs only the breaks it adds or removes, and moving the gap from
// the line edited before.
class LineIndex {
public:
    // Indexes a whole text in one pass; returns the length of its longest line.
    std::size_t Build(std::u16string_view text);
    void Clear() noexcept;

    std::size_t Count() const { return m_starts.size() - GapLength(); }
    std::size_t Start(std::size_t line) const;
    std::size_t LineOf(std::size_t pos) const;

    // Follows text, which just had `removed` units at from replaced by `added`.
    void Update(const GapBuffer& text, std::size_t from, std::size_t removed, std::u16string_view added);

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    // How many starts lie at or before pos.
    std::size_t CountUpTo(std::size_t pos) const;
    void MoveGap(std::size_t line);
    void InsertAtGap(std::size_t start);

    std::vector<std::int64_t> m_starts; // before the gap: positions; after it: position - length
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
    std::size_t m_length = 0; // of the text
};
