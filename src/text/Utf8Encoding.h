#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "text/TextPieces.h"

// Appends the UTF-8 form of text to bytes, without a terminating zero byte.
// An unpaired surrogate becomes U+FFFD (EF BF BD). The bytes grow by exactly
// one allocation, so a caller that wipes them finds no stale copies elsewhere.
// Returns false, leaving bytes as they were, when the text is too long to convert.
bool AppendUtf8Lenient(std::u16string_view text, std::vector<std::uint8_t>& bytes);
// The same for a text in pieces: a pair split between two pieces is one character.
bool AppendUtf8Lenient(TextPieces pieces, std::vector<std::uint8_t>& bytes);

// The length of that UTF-8 form; nullopt when the text is too long to convert.
std::optional<std::size_t> Utf8LenientLength(TextPieces pieces);

// Writes that UTF-8 form window by window into buffer (at least 8 bytes), calling
// window(bytes) for each, so that no whole copy of it is made. False when a conversion fails
// or window returns false. What is left in buffer is the caller's to wipe.
bool ForEachUtf8Window(TextPieces pieces, std::span<std::uint8_t> buffer,
                       const std::function<bool(std::span<const std::uint8_t>)>& window);
