#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Decodes Windows code page 932 (Windows-31J) through the C library's iconv.
// A byte or byte pair that the code page does not define becomes one U+FFFD and
// decoding goes on; so does a lead byte at the very end of the input.
// Returns false, leaving text empty, only when no converter is available or the
// input is too long; otherwise replaces text with the decoded characters.
bool DecodeCp932(std::span<const std::uint8_t> bytes, std::u16string& text);

// The same for bytes that come in pieces, through one converter.
class Cp932Decoder {
public:
    Cp932Decoder();
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Appends the characters of piece to text and returns how many bytes it used: a lead byte
    // at the end of a piece that is not the last comes again at the front of the next one.
    // nullopt, with text wiped and emptied, when no converter is available or a piece is too
    // long. text needs capacity for one unit per byte: it never moves.
    std::optional<std::size_t> Append(std::span<const std::uint8_t> piece, bool last, std::u16string& text);

private:
    void* m_converter;
};
