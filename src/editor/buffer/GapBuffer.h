#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "SecretText.h"

// UTF-16 text with a gap at the last edited place: an edit there costs only its own size, an edit
// elsewhere first moves the units between the two places. The text's own string is the storage,
// so adopting a decoded text copies nothing, and its spare capacity becomes gap before any new
// block is allocated. A gap buffer keeps every read a plain index (the view reads whole lines),
// and needs one block instead of a tree of pieces.
class GapBuffer {
public:
    void Adopt(std::u16string&& text);
    void Clear() noexcept;

    std::size_t Length() const { return m_store.size() - GapLength(); }
    char16_t At(std::size_t pos) const { return m_store.data()[pos < m_gapStart ? pos : pos + GapLength()]; }
    void Copy(std::size_t from, std::size_t to, char16_t* out) const;
    bool Holds(std::size_t from, std::u16string_view text) const;
    // The text as one piece; only while the gap is at the end, as right after Adopt.
    std::u16string_view Whole() const;
    // The text as the two pieces before and after the gap, read in place.
    std::u16string_view BeforeGap() const { return {m_store.data(), m_gapStart}; }
    std::u16string_view AfterGap() const { return {m_store.data() + m_gapEnd, m_store.size() - m_gapEnd}; }

    void Replace(std::size_t from, std::size_t to, std::u16string_view text);

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    void MoveGap(std::size_t pos);
    // Makes the gap at least `atLeast` units long, placing it at pos when the text moves to a new block.
    void GrowGap(std::size_t pos, std::size_t atLeast);
    void AppendText(std::u16string& out, std::size_t from, std::size_t to) const;

    SecretText m_store; // [0, gapStart) text, [gapStart, gapEnd) gap, [gapEnd, size) text
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};
