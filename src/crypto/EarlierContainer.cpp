#include "crypto/EarlierContainer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "crypto/AesGcm.h"
#include "crypto/KeyDerivation.h"
#include "crypto/Pbkdf2.h"
#include "crypto/SecretUtf8.h"
#include "crypto/SecureBytes.h"
#include "text/Utf8Decoding.h"

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'R', 'K', '1'};
constexpr std::size_t kSaltOffset = kMagic.size();
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kTagOffset = kNonceOffset + kGcmNonceSize;
static_assert(kTagOffset + kGcmTagSize == kEarlierContainerMinimumSize);

EarlierContainerStatus ToEarlierStatus(AesGcmStatus status)
{
    switch (status) {
    case AesGcmStatus::Ok: return EarlierContainerStatus::Ok;
    case AesGcmStatus::InitFailed: return EarlierContainerStatus::CipherInitFailed;
    case AesGcmStatus::ModeFailed: return EarlierContainerStatus::CipherModeFailed;
    case AesGcmStatus::KeyFailed: return EarlierContainerStatus::CipherKeyFailed;
    case AesGcmStatus::CipherFailed: return EarlierContainerStatus::DecryptionFailed;
    }
    return EarlierContainerStatus::DecryptionFailed;
}

} // namespace

EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text)
{
    return DecryptEarlierContainerWith(kEarlierKeyIterations, file, password, text);
}

EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text)
{
    if (file.size() < kEarlierContainerMinimumSize)
        return EarlierContainerStatus::TooShort;
    if (!std::equal(kMagic.begin(), kMagic.end(), file.begin()))
        return EarlierContainerStatus::BadMagic;
    const auto salt = file.subspan<kSaltOffset, kSaltSize>();
    const auto nonce = file.subspan<kNonceOffset, kGcmNonceSize>();
    const auto tag = file.subspan<kTagOffset, kGcmTagSize>();
    const auto ciphertext = file.subspan(kEarlierContainerMinimumSize);

    SecureBytes key(kKeySize);
    {
        const std::optional<SecureBytes> passwordBytes = EncodeSecretUtf8(password);
        if (!passwordBytes)
            return EarlierContainerStatus::PasswordNotConvertible;
        HmacSha256 prf;
        if (!prf.SetKey(passwordBytes->Span()))
            return EarlierContainerStatus::HashProviderFailed;
        if (!DerivePbkdf2HmacSha256(prf, salt, iterations, key.Fixed<kKeySize>()))
            return EarlierContainerStatus::KeyDerivationFailed;
    }

    SecureBytes plaintext(ciphertext.size());
    const AesGcmStatus cipherStatus = DecryptAes256Gcm(key.Fixed<kKeySize>(), nonce, ciphertext, tag, plaintext.Span());
    if (cipherStatus != AesGcmStatus::Ok)
        return ToEarlierStatus(cipherStatus);

    std::u16string decoded;
    if (!DecodeUtf8Lenient(plaintext.Span(), decoded) || decoded.empty())
        return EarlierContainerStatus::PlaintextUnreadable;
    text.swap(decoded);
    return EarlierContainerStatus::Ok;
}
