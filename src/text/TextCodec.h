#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads the bytes of a plain text file: UTF-8 after a leading EF BB BF (read
// leniently), else the whole buffer as strict UTF-8, else as code page 932.
// Returns bDecoded: false exactly when no decoder yields a character; text is
// then empty. An empty buffer is not decoded.
bool DecodeTextBytes(std::span<const std::uint8_t> bytes, std::u16string& text);

// Replaces the bytes of a plain text file with the UTF-8 form of the text that
// DecodeTextBytes reads from them, without decoding where they already are that form.
// False, with bytes emptied, exactly when DecodeTextBytes returns false. Every buffer
// given up on the way is wiped: the bytes may be a private note.
bool TextBytesToUtf8(std::vector<std::uint8_t>& bytes);

// EF BB BF followed by the lenient UTF-8 form of text (U+FFFD for an unpaired
// surrogate). If the text cannot be converted the result is the mark alone.
std::vector<std::uint8_t> EncodeTextBytes(std::u16string_view text);
