#include "crypto/NoteContainer.h"

#include <cstring>
#include <limits>
#include <optional>

#include "crypto/AesGcm.h"
#include "crypto/KeyDerivation.h"
#include "crypto/NoteContainerStream.h"
#include "crypto/NoteKeyCheck.h"
#include "crypto/SecureBytes.h"
#include "text/LargeBuffer.h"
#include "text/Pieces.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::size_t kSaltOffset = 0;
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kCiphertextOffset = kNonceOffset + kGcmNonceSize;
static_assert(kCiphertextOffset + kGcmTagSize == kNoteContainerOverhead);

// Seals a plaintext of plaintextSize bytes that encrypt(cipher, ciphertext) feeds through the
// cipher into the ciphertext. container is replaced only on success.
template <typename Encrypt>
bool SealNote(const NoteCryptoParams& params, std::size_t plaintextSize, std::u16string_view password,
              std::vector<std::uint8_t>& container, Encrypt encrypt)
{
    if (plaintextSize > kNoteContainerMaxSize - kNoteContainerOverhead)
        return false;

    std::vector<std::uint8_t> sealed;
    SizeLargeBuffer(sealed, plaintextSize + kNoteContainerOverhead);
    const std::span<std::uint8_t> out(sealed);
    const auto salt = out.subspan<kSaltOffset, kSaltSize>();
    const auto nonce = out.subspan<kNonceOffset, kGcmNonceSize>();
    const auto ciphertext = out.subspan(kCiphertextOffset, plaintextSize);
    const auto tag = out.last<kGcmTagSize>();

    SecureBytes key(kKeySize);
    if (!params.random(salt) || !DerivePasswordKey(password, salt, params.iterations, key.Fixed<kKeySize>())
        || !params.random(nonce))
        return false;
    AesGcmPieces cipher(AesGcmPieces::Direction::Encrypt, key.Fixed<kKeySize>(), nonce);
    if (!encrypt(cipher, ciphertext) || cipher.FinishEncryption(tag) != AesGcmStatus::Ok)
        return false;

    container.swap(sealed);
    return true;
}

bool SealUtf8(const NoteCryptoParams& params, std::span<const std::uint8_t> plaintext, std::u16string_view password,
              std::vector<std::uint8_t>& container)
{
    return SealNote(
        params, plaintext.size(), password, container,
        [&](AesGcmPieces& cipher, std::span<std::uint8_t> ciphertext) { return cipher.Update(plaintext, ciphertext); });
}

// The text's UTF-8 is made a window at a time in one small locked buffer and encrypted from
// there: no whole copy of the plaintext is made.
bool SealText(const NoteCryptoParams& params, TextPieces text, std::u16string_view password,
              std::vector<std::uint8_t>& container)
{
    const std::optional<std::size_t> length = Utf8LenientLength(text);
    return length
        && SealNote(params, *length, password, container,
                    [&](AesGcmPieces& cipher, std::span<std::uint8_t> ciphertext) {
                        SecureBytes window(SecureBytes::kLockedSizeLimit);
                        std::size_t at = 0;
                        const bool encoded = ForEachUtf8Window(
                            text, window.Span(), [&](std::span<const std::uint8_t> bytes) {
                                const bool fits = bytes.size() <= ciphertext.size() - at
                                    && cipher.Update(bytes, ciphertext.subspan(at, bytes.size()));
                                at += bytes.size();
                                return fits;
                            });
                        return encoded && at == ciphertext.size();
                    });
}

struct ContainerParts {
    std::span<const std::uint8_t, kSaltSize> salt;
    std::span<const std::uint8_t, kGcmNonceSize> nonce;
    std::span<const std::uint8_t> ciphertext;
    std::span<const std::uint8_t, kGcmTagSize> tag;
};

std::optional<ContainerParts> SplitContainer(std::span<const std::uint8_t> container)
{
    if (container.size() < kNoteContainerOverhead || container.size() > kNoteContainerMaxSize)
        return std::nullopt;
    return ContainerParts{container.subspan<kSaltOffset, kSaltSize>(), container.subspan<kNonceOffset, kGcmNonceSize>(),
                          container.subspan(kCiphertextOffset, container.size() - kNoteContainerOverhead),
                          container.last<kGcmTagSize>()};
}

// Decrypts beside the text's UTF-8, window by window in small locked buffers, and compares.
bool CompareNoteText(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, TextPieces text, NoteKeyCheck* check)
{
    const std::optional<ContainerParts> parts = SplitContainer(container);
    const std::optional<std::size_t> length = Utf8LenientLength(text);
    if (!parts || !length || *length != parts->ciphertext.size())
        return false;
    SecureBytes key(kKeySize);
    if (!DerivePasswordKey(password, parts->salt, params.iterations, key.Fixed<kKeySize>()))
        return false;
    AesGcmPieces decryption(AesGcmPieces::Direction::Decrypt, key.Fixed<kKeySize>(), parts->nonce);
    SecureBytes window(SecureBytes::kLockedSizeLimit);
    SecureBytes decrypted(SecureBytes::kLockedSizeLimit);
    std::size_t at = 0;
    const bool same = ForEachUtf8Window(text, window.Span(), [&](std::span<const std::uint8_t> bytes) {
        const std::span<std::uint8_t> out = decrypted.Span().first(bytes.size());
        const bool equal = bytes.size() <= parts->ciphertext.size() - at
            && decryption.Update(parts->ciphertext.subspan(at, bytes.size()), out)
            && std::memcmp(out.data(), bytes.data(), bytes.size()) == 0;
        at += bytes.size();
        return equal;
    });
    if (!same || at != parts->ciphertext.size() || decryption.FinishDecryption(parts->tag) != AesGcmStatus::Ok)
        return false;
    if (check)
        *check = NoteKeyCheck::FromKey(parts->salt, key.Fixed<kKeySize>(), params.iterations);
    return true;
}

} // namespace

NoteCryptoParams ShippedNoteCryptoParams()
{
    return {kNoteKeyIterations, DrawSystemRandomBytes};
}

bool EncryptNote(TextPieces text, std::u16string_view password, std::vector<std::uint8_t>& container)
{
    return EncryptNoteWith(ShippedNoteCryptoParams(), text, password, container);
}

bool DecryptNote(std::span<const std::uint8_t> container, std::u16string_view password, std::u16string& text,
                 NoteKeyCheck* check)
{
    return DecryptNoteWith(ShippedNoteCryptoParams(), container, password, text, check);
}

bool VerifyNote(std::span<const std::uint8_t> container, std::u16string_view password, TextPieces text,
                NoteKeyCheck* check)
{
    return VerifyNoteWith(ShippedNoteCryptoParams(), container, password, text, check);
}

bool VerifyNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                    std::u16string_view password, TextPieces text, NoteKeyCheck* check)
{
    return CompareNoteText(params, container, password, text, check);
}

bool EncryptNoteUtf8(std::span<const std::uint8_t> plaintext, std::u16string_view password,
                     std::vector<std::uint8_t>& container)
{
    return SealUtf8(ShippedNoteCryptoParams(), plaintext, password, container);
}

bool EncryptNoteWith(const NoteCryptoParams& params, TextPieces text, std::u16string_view password,
                     std::vector<std::uint8_t>& container)
{
    return SealText(params, text, password, container);
}

bool EncryptNote(std::u16string_view text, std::u16string_view password, std::vector<std::uint8_t>& container)
{
    return EncryptNote(TextPieces(&text, 1), password, container);
}

bool EncryptNoteWith(const NoteCryptoParams& params, std::u16string_view text, std::u16string_view password,
                     std::vector<std::uint8_t>& container)
{
    return EncryptNoteWith(params, TextPieces(&text, 1), password, container);
}

bool DecryptNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, std::u16string& text, NoteKeyCheck* check)
{
    const NoteContainerReading note(params, container.size(), ReaderOfBytes(container), password);
    return note.DecodeInto(text, check) == NotePass::Ok;
}
