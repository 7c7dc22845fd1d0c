#pragma once

#include <cstdint>
#include <span>
#include <string>

// Decodes Windows code page 932 (Windows-31J) through the C library's iconv.
// A byte or byte pair that the code page does not define becomes one U+FFFD and
// decoding goes on; so does a lead byte at the very end of the input.
// Returns false, leaving text empty, only when no converter is available or the
// input is too long; otherwise replaces text with the decoded characters.
bool DecodeCp932(std::span<const std::uint8_t> bytes, std::u16string& text);
