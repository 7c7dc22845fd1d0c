#pragma once

#include "crypto/SecureBytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// True when path ends with extension (with its dot), ASCII letters compared without case.
bool EndsWithExtension(const std::string& path, std::string_view extension);

// True for a note of the earlier format: it starts with "SRK1". A file named *.enc is
// always taken for a current note, whose random salt may start with those bytes too.
bool IsEarlierNote(const std::string& path, std::span<const std::uint8_t> bytes);

// A note's text as UTF-8, or the editor's message for why it could not be had.
struct OpenedNote {
    std::optional<SecureBytes> text;
    const char* failure = nullptr;
};

// Decrypts a note of either format; the plaintext exists only once its tag was verified.
OpenedNote OpenNoteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::u16string_view password);

// Decrypts an earlier-format note to its text.
OpenedNote OpenEarlierNote(std::span<const std::uint8_t> bytes, std::u16string_view password);
