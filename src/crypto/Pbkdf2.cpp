#include "crypto/Pbkdf2.h"

#include <algorithm>

#include <openssl/crypto.h>

namespace {
// INT(1): the big-endian index of the only output block.
constexpr std::uint8_t kFirstBlockIndex[4] = {0, 0, 0, 1};
}

bool DerivePbkdf2HmacSha256(const HmacSha256& prf, std::span<const std::uint8_t> salt, std::uint32_t iterations,
                            std::span<std::uint8_t, kSha256DigestSize> key)
{
    if (iterations == 0)
        return false;
    Sha256Digest u;
    if (!prf.Mac(salt, kFirstBlockIndex, u)) {
        OPENSSL_cleanse(u.data(), u.size());
        return false;
    }
    Sha256Digest sum = u;
    prf.ChainMacs(u, sum, iterations - 1);
    std::copy(sum.begin(), sum.end(), key.begin());
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(sum.data(), sum.size());
    return true;
}

bool DerivePbkdf2HmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                            std::uint32_t iterations, std::span<std::uint8_t, kSha256DigestSize> key)
{
    HmacSha256 prf;
    return prf.SetKey(password) && DerivePbkdf2HmacSha256(prf, salt, iterations, key);
}
