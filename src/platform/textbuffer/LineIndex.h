#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class GapBuffer;

// Where each line starts. A line starts after LF, after CR LF, and after a CR not followed by LF.
class LineIndex {
public:
    // Indexes a whole text in one pass; returns the length of its longest line.
    std::size_t Build(std::u16string_view text);
    void Clear() noexcept;

    std::size_t Count() const;
    std::size_t Start(std::size_t line) const;
    std::size_t LineOf(std::size_t pos) const;

    // Follows text, which just had `removed` units at from replaced by `added` units.
    void Update(const GapBuffer& text, std::size_t from, std::size_t removed, std::size_t added);

private:
    std::vector<std::size_t> m_starts;
};
