#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <openssl/sha.h>

inline constexpr std::size_t kSha256DigestSize = 32;
using Sha256Digest = std::array<std::uint8_t, kSha256DigestSize>;

// HMAC-SHA-256 under one key, with the SHA-256 states after the inner and
// outer pad blocks computed once, so that each further MAC of a digest costs
// exactly two compressions. The states are wiped on destruction.
class HmacSha256 {
public:
    HmacSha256() = default;
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    // Keys of any length, also empty; false if SHA-256 could not be set up.
    bool SetKey(std::span<const std::uint8_t> key);

    // MAC of the concatenation first || second.
    bool Mac(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second, Sha256Digest& mac) const;

    // Repeated MAC of a digest, the inner loop of PBKDF2: u becomes MAC(u) for
    // each of rounds, and every intermediate value is XORed into sum.
    void ChainMacs(Sha256Digest& u, Sha256Digest& sum, std::uint32_t rounds) const;

private:
    SHA256_CTX m_inner{};
    SHA256_CTX m_outer{};
};
