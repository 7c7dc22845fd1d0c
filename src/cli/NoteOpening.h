#pragma once

#include "crypto/SecureBytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A note's text as UTF-8, or the editor's message for why it could not be had.
struct OpenedNote {
    std::optional<SecureBytes> text;
    const char* failure = nullptr;
};

// Decrypts an earlier-format note to its text.
OpenedNote OpenEarlierNote(std::span<const std::uint8_t> bytes, std::u16string_view password);
