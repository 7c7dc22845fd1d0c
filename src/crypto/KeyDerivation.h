#pragma once

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t kSaltSize = 16;
inline constexpr std::size_t kKeySize = 32;
inline constexpr std::uint32_t kNoteKeyIterations = 120000;

// PBKDF2-HMAC-SHA-256 of the password's lenient UTF-8 bytes (U+FFFD for an
// unpaired surrogate, no terminator; an empty password is valid). The key is
// written only on success.
bool DerivePasswordKey(std::u16string_view password, std::span<const std::uint8_t, kSaltSize> salt,
                       std::uint32_t iterations, std::span<std::uint8_t, kKeySize> key);

// The key of an encrypted note: the derivation above with 120000 iterations.
bool DeriveNoteKey(std::u16string_view password, std::span<const std::uint8_t, kSaltSize> salt,
                   std::span<std::uint8_t, kKeySize> key);
