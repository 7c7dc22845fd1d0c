#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Appends the UTF-8 form of text to bytes, without a terminating zero byte.
// An unpaired surrogate becomes U+FFFD (EF BF BD). The bytes grow by exactly
// one allocation, so a caller that wipes them finds no stale copies elsewhere.
// Returns false, leaving bytes as they were, when the text is too long to convert.
bool AppendUtf8Lenient(std::u16string_view text, std::vector<std::uint8_t>& bytes);
