#include "crypto/NoteKeyCheck.h"

#include "crypto/SecureBytes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace {

bool HashKey(std::span<const std::uint8_t, kKeySize> key, std::array<std::uint8_t, 32>& hash)
{
    unsigned int size = 0;
    return EVP_Digest(key.data(), key.size(), hash.data(), &size, EVP_sha256(), nullptr) == 1 && size == hash.size();
}

} // namespace

NoteKeyCheck NoteKeyCheck::FromKey(std::span<const std::uint8_t, kSaltSize> salt,
                                   std::span<const std::uint8_t, kKeySize> key, std::uint32_t iterations)
{
    NoteKeyCheck check;
    if (!HashKey(key, check.m_keyHash))
        return {};
    std::copy(salt.begin(), salt.end(), check.m_salt.begin());
    check.m_iterations = iterations;
    check.m_kept = true;
    return check;
}

bool NoteKeyCheck::Matches(std::u16string_view password) const
{
    if (!m_kept)
        return false;
    SecureBytes key(kKeySize);
    std::array<std::uint8_t, 32> hash{};
    const bool same = DerivePasswordKey(password, m_salt, m_iterations, key.Fixed<kKeySize>())
        && HashKey(key.Fixed<kKeySize>(), hash) && CRYPTO_memcmp(hash.data(), m_keyHash.data(), hash.size()) == 0;
    OPENSSL_cleanse(hash.data(), hash.size());
    return same;
}

void NoteKeyCheck::Clear()
{
    OPENSSL_cleanse(m_keyHash.data(), m_keyHash.size());
    OPENSSL_cleanse(m_salt.data(), m_salt.size());
    m_kept = false;
}
