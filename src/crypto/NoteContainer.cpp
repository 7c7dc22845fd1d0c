#include "crypto/NoteContainer.h"

#include <limits>
#include <optional>

#include "crypto/AesGcm.h"
#include "crypto/KeyDerivation.h"
#include "crypto/SecretUtf8.h"
#include "crypto/SecureBytes.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::size_t kSaltOffset = 0;
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kCiphertextOffset = kNonceOffset + kGcmNonceSize;
static_assert(kCiphertextOffset + kGcmTagSize == kNoteContainerOverhead);

// Lengths are 32-bit signed counts in the file format's world.
constexpr std::size_t kMaxContainerSize = std::numeric_limits<std::int32_t>::max();

bool SealNote(const NoteCryptoParams& params, std::span<const std::uint8_t> plaintext, std::u16string_view password,
              std::vector<std::uint8_t>& container)
{
    if (plaintext.size() > kMaxContainerSize - kNoteContainerOverhead)
        return false;

    std::vector<std::uint8_t> sealed;
    SizeLargeBuffer(sealed, plaintext.size() + kNoteContainerOverhead);
    const std::span<std::uint8_t> out(sealed);
    const auto salt = out.subspan<kSaltOffset, kSaltSize>();
    const auto nonce = out.subspan<kNonceOffset, kGcmNonceSize>();
    const auto ciphertext = out.subspan(kCiphertextOffset, plaintext.size());
    const auto tag = out.last<kGcmTagSize>();

    SecureBytes key(kKeySize);
    if (!params.random(salt) || !DerivePasswordKey(password, salt, params.iterations, key.Fixed<kKeySize>())
        || !params.random(nonce)
        || EncryptAes256Gcm(key.Fixed<kKeySize>(), nonce, plaintext, ciphertext, tag) != AesGcmStatus::Ok)
        return false;

    container.swap(sealed);
    return true;
}

// Authenticates and decrypts, without looking at what the plaintext holds.
std::optional<SecureBytes> OpenNote(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                                    std::u16string_view password)
{
    if (container.size() < kNoteContainerOverhead || container.size() > kMaxContainerSize)
        return std::nullopt;
    const auto salt = container.subspan<kSaltOffset, kSaltSize>();
    const auto nonce = container.subspan<kNonceOffset, kGcmNonceSize>();
    const auto ciphertext = container.subspan(kCiphertextOffset, container.size() - kNoteContainerOverhead);
    const auto tag = container.last<kGcmTagSize>();

    SecureBytes key(kKeySize);
    std::optional<SecureBytes> plaintext(std::in_place, ciphertext.size());
    if (!DerivePasswordKey(password, salt, params.iterations, key.Fixed<kKeySize>())
        || DecryptAes256Gcm(key.Fixed<kKeySize>(), nonce, ciphertext, tag, plaintext->Span()) != AesGcmStatus::Ok)
        return std::nullopt;
    return plaintext;
}

} // namespace

NoteCryptoParams ShippedNoteCryptoParams()
{
    return {kNoteKeyIterations, DrawSystemRandomBytes};
}

bool EncryptNote(std::u16string_view text, std::u16string_view password, std::vector<std::uint8_t>& container)
{
    return EncryptNoteWith(ShippedNoteCryptoParams(), text, password, container);
}

bool DecryptNote(std::span<const std::uint8_t> container, std::u16string_view password, std::u16string& text)
{
    return DecryptNoteWith(ShippedNoteCryptoParams(), container, password, text);
}

bool EncryptNoteUtf8(std::span<const std::uint8_t> plaintext, std::u16string_view password,
                     std::vector<std::uint8_t>& container)
{
    return SealNote(ShippedNoteCryptoParams(), plaintext, password, container);
}

std::optional<SecureBytes> DecryptNoteUtf8(std::span<const std::uint8_t> container, std::u16string_view password)
{
    std::optional<SecureBytes> plaintext = OpenNote(ShippedNoteCryptoParams(), container, password);
    if (!plaintext || !IsWellFormedUtf8(plaintext->Span()))
        return std::nullopt;
    return plaintext;
}

bool EncryptNoteWith(const NoteCryptoParams& params, std::u16string_view text, std::u16string_view password,
                     std::vector<std::uint8_t>& container)
{
    const std::optional<SecureBytes> plaintext = EncodeSecretUtf8(text);
    return plaintext && SealNote(params, plaintext->Span(), password, container);
}

bool DecryptNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, std::u16string& text)
{
    const std::optional<SecureBytes> plaintext = OpenNote(params, container, password);
    std::u16string decoded;
    if (!plaintext || !DecodeUtf8Strict(plaintext->Span(), decoded))
        return false;
    text.swap(decoded);
    return true;
}
