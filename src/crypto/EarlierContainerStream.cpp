#include "crypto/EarlierContainerStream.h"

#include <algorithm>
#include <optional>
#include <string>

#include "crypto/KeyDerivation.h"
#include "crypto/Pbkdf2.h"
#include "crypto/SecretUtf8.h"
#include "text/LargeBuffer.h"
#include "text/Pieces.h"
#include "text/Utf8Decoding.h"

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'R', 'K', '1'};
constexpr std::size_t kSaltOffset = kMagic.size();
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kTagOffset = kNonceOffset + kGcmNonceSize;
constexpr std::size_t kCiphertextOffset = kTagOffset + kGcmTagSize;
static_assert(kCiphertextOffset == kEarlierContainerMinimumSize);
constexpr std::size_t kPieceSize = SecureBytes::kLockedSizeLimit;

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

// The derivation step by step, so that each failing step is told apart.
EarlierContainerStatus DeriveEarlierKey(std::u16string_view password, std::span<const std::uint8_t> salt,
                                        std::uint32_t iterations, std::span<std::uint8_t, kKeySize> key)
{
    const std::optional<SecureBytes> passwordBytes = EncodeSecretUtf8(password);
    if (!passwordBytes)
        return EarlierContainerStatus::PasswordNotConvertible;
    HmacSha256 prf;
    if (!prf.SetKey(passwordBytes->Span()))
        return EarlierContainerStatus::HashProviderFailed;
    if (!DerivePbkdf2HmacSha256(prf, salt, iterations, key))
        return EarlierContainerStatus::KeyDerivationFailed;
    return EarlierContainerStatus::Ok;
}

} // namespace

EarlierContainerReading::EarlierContainerReading(std::uint32_t iterations, std::uint64_t size, ContainerReader read,
                                                 std::u16string_view password)
    : m_opened(EarlierContainerStatus::TooShort), m_size(size), m_read(std::move(read)), m_key(kKeySize)
{
    if (size < kEarlierContainerMinimumSize)
        return;
    std::array<std::uint8_t, kEarlierContainerMinimumSize> header{};
    if (!m_read(0, header)) {
        m_opened = EarlierContainerStatus::ReadFailed;
        return;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
        m_opened = EarlierContainerStatus::BadMagic;
        return;
    }
    const std::span<const std::uint8_t> parts(header);
    std::ranges::copy(parts.subspan(kNonceOffset, kGcmNonceSize), m_nonce.begin());
    std::ranges::copy(parts.subspan(kTagOffset, kGcmTagSize), m_tag.begin());
    m_opened = DeriveEarlierKey(password, parts.subspan(kSaltOffset, kSaltSize), iterations, m_key.Fixed<kKeySize>());
}

EarlierContainerStatus EarlierContainerReading::Pass(const TextSink& sink) const
{
    if (m_opened != EarlierContainerStatus::Ok)
        return m_opened;
    AesGcmPieces decryption(AesGcmPieces::Direction::Decrypt, m_key.Span().first<kKeySize>(), m_nonce);
    SecureBytes piece(kPieceSize);
    // One unit per byte holds a piece's characters; the text never moves, and is wiped before
    // each piece, as a shorter one would leave the end of the one before.
    std::u16string text;
    text.reserve(kPieceSize);
    const std::uint64_t length = m_size - kCiphertextOffset;
    std::uint64_t done = 0;
    EarlierContainerStatus failure = EarlierContainerStatus::Ok;
    const auto fill = [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
        if (!m_read(kCiphertextOffset + done, room)) {
            failure = EarlierContainerStatus::ReadFailed;
            return std::nullopt;
        }
        done += room.size();
        // A failing cipher tells its step when the decryption is finished below.
        if (!decryption.Update(room, room))
            return std::nullopt;
        return room.size();
    };
    const auto take = [&](std::span<const std::uint8_t> plaintext, bool last, std::size_t& used) {
        // Lenient decoding fails on no piece this small: without a sink there is nothing to do.
        if (!sink) {
            used = plaintext.size();
            return true;
        }
        WipeAndClear(text);
        const std::optional<std::size_t> taken = AppendUtf8Piece(plaintext, last, Utf8Rule::Lenient, text);
        used = taken.value_or(0);
        if (!taken)
            failure = EarlierContainerStatus::PlaintextUnreadable;
        else if (!sink(text))
            failure = EarlierContainerStatus::Stopped;
        return failure == EarlierContainerStatus::Ok;
    };
    FeedPieces(piece.Span(), length, fill, take);
    WipeAndClear(text);
    if (failure != EarlierContainerStatus::Ok)
        return failure;
    if (const AesGcmStatus tag = decryption.FinishDecryption(m_tag); tag != AesGcmStatus::Ok)
        return ToEarlierStatus(tag);
    // Lenient decoding gives at least one character for any byte: the text is empty only when
    // the plaintext is.
    return length == 0 ? EarlierContainerStatus::PlaintextUnreadable : EarlierContainerStatus::Ok;
}
