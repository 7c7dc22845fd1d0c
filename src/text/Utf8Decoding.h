#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Both decoders replace text with the decoded characters and return true, or
// return false and leave text empty. Zero bytes decode to an empty text.

// Accepts only well-formed UTF-8 (RFC 3629): a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF
// or any of the bytes C0, C1, F5 to FF make it fail.
bool DecodeUtf8Strict(std::span<const std::uint8_t> bytes, std::u16string& text);

// Never fails on ill-formed input: each maximal ill-formed subpart becomes U+FFFD.
// Fails only when the input is too long to convert in one piece.
bool DecodeUtf8Lenient(std::span<const std::uint8_t> bytes, std::u16string& text);

// The same for bytes that come in pieces: appends the characters of piece to text and returns
// how many bytes it used. A sequence cut off by the end of a piece that is not the last is left
// unused, to come again at the front of the next piece (at most three bytes). On ill-formed
// input (strict) or input too long, returns nullopt with text wiped and emptied. text needs
// capacity for one unit per byte: it never moves, so no copy is left behind.
enum class Utf8Rule { Strict, Lenient };
std::optional<std::size_t> AppendUtf8Piece(std::span<const std::uint8_t> piece, bool last, Utf8Rule rule,
                                           std::u16string& text);
