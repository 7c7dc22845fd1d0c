#pragma once

#include <cstdint>
#include <span>
#include <string>

// A fuzz input for the container readers. Byte 0: bit 7 set means the rest is a plaintext
// to seal first (so decryption gets past the tag), low 6 bits the password's length in
// UTF-16 code units. Then the password, two bytes a unit, low byte first; then the rest.
struct CryptoInput {
    bool bSealed = false;
    std::u16string password;
    std::span<const std::uint8_t> rest;
};
CryptoInput SplitCryptoInput(std::span<const std::uint8_t> data);

// The key derivation count of the fuzz runs: a real count would allow a few runs a second.
inline constexpr std::uint32_t kFuzzIterations = 1;
