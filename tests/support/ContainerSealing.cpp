#include "ContainerSealing.h"

#include <array>
#include <stdexcept>

#include "crypto/AesGcm.h"
#include "crypto/Pbkdf2.h"

namespace {

struct Sealed {
    std::array<std::uint8_t, 16> salt{0x51};
    std::array<std::uint8_t, kGcmNonceSize> nonce{0x4E};
    std::vector<std::uint8_t> ciphertext;
    std::array<std::uint8_t, kGcmTagSize> tag{};
};

Sealed Seal(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> password, std::uint32_t iterations)
{
    Sealed sealed;
    std::array<std::uint8_t, kAesKeySize> key{};
    sealed.ciphertext.resize(plaintext.size());
    if (!DerivePbkdf2HmacSha256(password, sealed.salt, iterations, key)
        || EncryptAes256Gcm(key, sealed.nonce, plaintext, sealed.ciphertext, sealed.tag) != AesGcmStatus::Ok)
        throw std::runtime_error("sealing failed");
    return sealed;
}

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> part)
{
    out.insert(out.end(), part.begin(), part.end());
}

} // namespace

std::vector<std::uint8_t> SealNoteBytes(std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> password,
                                        std::uint32_t iterations)
{
    const Sealed sealed = Seal(plaintext, password, iterations);
    std::vector<std::uint8_t> container;
    Append(container, sealed.salt);
    Append(container, sealed.nonce);
    Append(container, sealed.ciphertext);
    Append(container, sealed.tag);
    return container;
}

std::vector<std::uint8_t> SealEarlierBytes(std::span<const std::uint8_t> plaintext,
                                           std::span<const std::uint8_t> password, std::uint32_t iterations)
{
    const Sealed sealed = Seal(plaintext, password, iterations);
    std::vector<std::uint8_t> container{'S', 'R', 'K', '1'};
    Append(container, sealed.salt);
    Append(container, sealed.nonce);
    Append(container, sealed.tag);
    Append(container, sealed.ciphertext);
    return container;
}
