#pragma once

#include <cstdint>
#include <span>

// True when bytes are well-formed UTF-8 (RFC 3629), the rule of DecodeUtf8Strict, checked
// without decoding. Zero bytes are well-formed.
bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes);

// The length of the piece's start that holds only whole characters: a character cut off by
// the end of the piece (at most three bytes) is left out, to come again with the next piece.
std::size_t WholeUtf8Prefix(std::span<const std::uint8_t> piece);
