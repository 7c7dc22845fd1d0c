#include "crypto/HmacSha256.h"

#include <cstring>

#include <openssl/crypto.h>

// The low-level SHA-256 calls are deprecated in OpenSSL 3 but are the only way
// to reuse precomputed pad states without the per-call cost of EVP.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr std::size_t kBlockSize = SHA256_CBLOCK;
constexpr std::uint8_t kInnerPad = 0x36;
constexpr std::uint8_t kOuterPad = 0x5C;

// One compression block holding a 32-byte message that follows one pad block:
// the digest, the 0x80 terminator, zeros and the bit length 768 (64 + 32 bytes).
using DigestBlock = std::array<std::uint8_t, kBlockSize>;

DigestBlock MakeDigestBlock()
{
    DigestBlock block{};
    block[kSha256DigestSize] = 0x80;
    block[kBlockSize - 2] = 0x03;
    return block;
}

void StoreBigEndian(const SHA_LONG (&words)[8], std::uint8_t* bytes)
{
    for (int i = 0; i < 8; ++i) {
        bytes[4 * i] = static_cast<std::uint8_t>(words[i] >> 24);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 16);
        bytes[4 * i + 2] = static_cast<std::uint8_t>(words[i] >> 8);
        bytes[4 * i + 3] = static_cast<std::uint8_t>(words[i]);
    }
}

bool AbsorbPadBlock(SHA256_CTX& state, const std::uint8_t (&key)[kBlockSize], std::uint8_t pad)
{
    std::uint8_t block[kBlockSize];
    for (std::size_t i = 0; i < kBlockSize; ++i)
        block[i] = key[i] ^ pad;
    const bool bAbsorbed = SHA256_Init(&state) == 1 && SHA256_Update(&state, block, kBlockSize) == 1;
    OPENSSL_cleanse(block, sizeof block);
    return bAbsorbed;
}

} // namespace

HmacSha256::~HmacSha256()
{
    OPENSSL_cleanse(&m_inner, sizeof m_inner);
    OPENSSL_cleanse(&m_outer, sizeof m_outer);
}

bool HmacSha256::SetKey(std::span<const std::uint8_t> key)
{
    std::uint8_t paddedKey[kBlockSize] = {};
    bool bReady = true;
    if (key.size() > kBlockSize)
        bReady = SHA256(key.data(), key.size(), paddedKey) != nullptr;
    else if (!key.empty())
        std::memcpy(paddedKey, key.data(), key.size());
    bReady = bReady && AbsorbPadBlock(m_inner, paddedKey, kInnerPad) && AbsorbPadBlock(m_outer, paddedKey, kOuterPad);
    OPENSSL_cleanse(paddedKey, sizeof paddedKey);
    return bReady;
}

bool HmacSha256::Mac(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second, Sha256Digest& mac) const
{
    SHA256_CTX state = m_inner;
    Sha256Digest innerDigest;
    bool bDone = SHA256_Update(&state, first.data(), first.size()) == 1
        && SHA256_Update(&state, second.data(), second.size()) == 1 && SHA256_Final(innerDigest.data(), &state) == 1;
    if (bDone) {
        state = m_outer;
        bDone = SHA256_Update(&state, innerDigest.data(), innerDigest.size()) == 1
            && SHA256_Final(mac.data(), &state) == 1;
    }
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(innerDigest.data(), innerDigest.size());
    return bDone;
}

void HmacSha256::ChainMacs(Sha256Digest& u, Sha256Digest& sum, std::uint32_t rounds) const
{
    DigestBlock innerBlock = MakeDigestBlock();
    DigestBlock outerBlock = MakeDigestBlock();
    std::memcpy(innerBlock.data(), u.data(), u.size());
    SHA256_CTX state{};
    SHA_LONG sumWords[8] = {};

    for (std::uint32_t round = 0; round < rounds; ++round) {
        std::memcpy(state.h, m_inner.h, sizeof state.h);
        SHA256_Transform(&state, innerBlock.data());
        StoreBigEndian(state.h, outerBlock.data());
        std::memcpy(state.h, m_outer.h, sizeof state.h);
        SHA256_Transform(&state, outerBlock.data());
        StoreBigEndian(state.h, innerBlock.data());
        for (int i = 0; i < 8; ++i)
            sumWords[i] ^= state.h[i];
    }

    Sha256Digest chainedSum;
    StoreBigEndian(sumWords, chainedSum.data());
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] ^= chainedSum[i];
    std::memcpy(u.data(), innerBlock.data(), u.size());

    OPENSSL_cleanse(innerBlock.data(), innerBlock.size());
    OPENSSL_cleanse(outerBlock.data(), outerBlock.size());
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(sumWords, sizeof sumWords);
    OPENSSL_cleanse(chainedSum.data(), chainedSum.size());
}
