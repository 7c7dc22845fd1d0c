#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Containers around arbitrary plaintext bytes (also ill-formed UTF-8), which
// EncryptNote cannot produce. Fixed salt and nonce.
std::vector<std::uint8_t> SealNoteBytes(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> password,
                                        std::uint32_t iterations);
std::vector<std::uint8_t> SealEarlierBytes(std::span<const std::uint8_t> plaintext,
                                           std::span<const std::uint8_t> password, std::uint32_t iterations);
