#pragma once

#include <cstdint>
#include <span>

// True when bytes are well-formed UTF-8 (RFC 3629), the rule of DecodeUtf8Strict, checked
// without decoding. Zero bytes are well-formed.
bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes);
