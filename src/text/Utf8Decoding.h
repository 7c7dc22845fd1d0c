#pragma once

#include <cstdint>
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
