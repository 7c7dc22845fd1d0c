#pragma once

#include <cstdint>
#include <span>

#include "crypto/HmacSha256.h"

// PBKDF2 (RFC 8018) with HMAC-SHA-256, one 32-byte output block. The password
// is already set as the HMAC's key. iterations must be at least 1. The key is
// written only on success.
bool DerivePbkdf2HmacSha256(const HmacSha256& prf, std::span<const std::uint8_t> salt, std::uint32_t iterations,
                            std::span<std::uint8_t, kSha256DigestSize> key);

// The same from password bytes.
bool DerivePbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                            std::uint32_t iterations, std::span<std::uint8_t, kSha256DigestSize> key);
