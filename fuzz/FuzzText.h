#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The text a lenient encoder writes for it: each unpaired surrogate becomes U+FFFD.
std::u16string WithoutUnpairedSurrogates(std::u16string_view text);

// Bytes read as UTF-16 code units, two at a time, low byte first; an odd last byte is dropped.
std::u16string ToCodeUnits(std::span<const std::uint8_t> bytes);

// The UTF-8 bytes of the text after the mark EncodeTextBytes puts in front.
std::vector<std::uint8_t> LenientUtf8(std::u16string_view text);

// The text of bytes read leniently, as after the mark: any bytes read.
std::u16string ReadLenientUtf8(std::span<const std::uint8_t> bytes);

// True, with their text, exactly when the bytes are well-formed UTF-8.
bool ReadWellFormedUtf8(std::span<const std::uint8_t> bytes, std::u16string& text);

// Stops the run with a finding when a property does not hold.
void Require(bool holds, const char* property);
