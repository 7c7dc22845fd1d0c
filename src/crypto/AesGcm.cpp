#include "crypto/AesGcm.h"

#include <array>
#include <limits>
#include <memory>

#include <openssl/evp.h>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using Cipher = std::unique_ptr<EVP_CIPHER, CipherFree>;

using Direction = AesGcmPieces::Direction;

AesGcmStatus SetUp(EVP_CIPHER_CTX* context, Direction direction, std::span<const std::uint8_t, kAesKeySize> key,
                   std::span<const std::uint8_t, kGcmNonceSize> nonce)
{
    const Cipher cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    if (!context || !cipher)
        return AesGcmStatus::InitFailed;
    if (EVP_CipherInit_ex2(context, cipher.get(), nullptr, nullptr, static_cast<int>(direction), nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kGcmNonceSize), nullptr) != 1)
        return AesGcmStatus::ModeFailed;
    if (EVP_CipherInit_ex2(context, nullptr, key.data(), nullptr, -1, nullptr) != 1)
        return AesGcmStatus::KeyFailed;
    if (EVP_CipherInit_ex2(context, nullptr, nullptr, nonce.data(), -1, nullptr) != 1)
        return AesGcmStatus::CipherFailed;
    return AesGcmStatus::Ok;
}

// A null output would make OpenSSL read the input as associated data, so an empty piece
// skips the update.
bool UpdatePiece(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    if (input.size() != output.size() || input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    int written = 0;
    return input.empty()
        || (EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())) == 1
            && static_cast<std::size_t>(written) == input.size());
}

bool Final(EVP_CIPHER_CTX* context)
{
    std::uint8_t finalBlock[16];
    int finalWritten = 0;
    return EVP_CipherFinal_ex(context, finalBlock, &finalWritten) == 1 && finalWritten == 0;
}

} // namespace

AesGcmStatus EncryptAes256Gcm(std::span<const std::uint8_t, kAesKeySize> key,
                              std::span<const std::uint8_t, kGcmNonceSize> nonce,
                              std::span<const std::uint8_t> plaintext, std::span<std::uint8_t> ciphertext,
                              std::span<std::uint8_t, kGcmTagSize> tag)
{
    AesGcmPieces encryption(Direction::Encrypt, key, nonce);
    encryption.Update(plaintext, ciphertext);
    return encryption.FinishEncryption(tag);
}

AesGcmStatus DecryptAes256Gcm(std::span<const std::uint8_t, kAesKeySize> key,
                              std::span<const std::uint8_t, kGcmNonceSize> nonce,
                              std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t, kGcmTagSize> tag,
                              std::span<std::uint8_t> plaintext)
{
    AesGcmPieces decryption(Direction::Decrypt, key, nonce);
    decryption.Update(ciphertext, plaintext);
    return decryption.FinishDecryption(tag);
}

struct AesGcmPieces::Context {
    CipherContext cipher{EVP_CIPHER_CTX_new()};
};

AesGcmPieces::AesGcmPieces(Direction direction, std::span<const std::uint8_t, kAesKeySize> key,
                           std::span<const std::uint8_t, kGcmNonceSize> nonce)
    : m_context(std::make_unique<Context>()), m_status(SetUp(m_context->cipher.get(), direction, key, nonce))
{}

AesGcmPieces::~AesGcmPieces() = default;

bool AesGcmPieces::Update(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    if (m_status == AesGcmStatus::Ok && !UpdatePiece(m_context->cipher.get(), input, output))
        m_status = AesGcmStatus::CipherFailed;
    return m_status == AesGcmStatus::Ok;
}

AesGcmStatus AesGcmPieces::FinishDecryption(std::span<const std::uint8_t, kGcmTagSize> tag)
{
    if (m_status != AesGcmStatus::Ok)
        return m_status;
    std::array<std::uint8_t, kGcmTagSize> expectedTag;
    std::copy(tag.begin(), tag.end(), expectedTag.begin());
    if (EVP_CIPHER_CTX_ctrl(m_context->cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize),
                            expectedTag.data())
            != 1
        || !Final(m_context->cipher.get()))
        return AesGcmStatus::CipherFailed;
    return AesGcmStatus::Ok;
}

AesGcmStatus AesGcmPieces::FinishEncryption(std::span<std::uint8_t, kGcmTagSize> tag)
{
    if (m_status != AesGcmStatus::Ok)
        return m_status;
    if (!Final(m_context->cipher.get())
        || EVP_CIPHER_CTX_ctrl(m_context->cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), tag.data())
            != 1)
        return AesGcmStatus::CipherFailed;
    return AesGcmStatus::Ok;
}
