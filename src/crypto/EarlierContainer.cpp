#include "crypto/EarlierContainer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "crypto/KeyDerivation.h"
#include "crypto/Pbkdf2.h"
#include "crypto/SecretUtf8.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'S', 'R', 'K', '1'};
constexpr std::size_t kSaltOffset = kMagic.size();
constexpr std::size_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::size_t kTagOffset = kNonceOffset + kGcmNonceSize;
constexpr std::size_t kCiphertextOffset = kTagOffset + kGcmTagSize;
static_assert(kCiphertextOffset == kEarlierContainerMinimumSize);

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
    : m_opened(EarlierContainerStatus::TooShort)
{
    if (size < kEarlierContainerMinimumSize)
        return;
    m_ciphertext.read = std::move(read);
    m_ciphertext.offset = kCiphertextOffset;
    m_ciphertext.length = size - kCiphertextOffset;
    std::array<std::uint8_t, kEarlierContainerMinimumSize> header{};
    if (!m_ciphertext.read(0, header)) {
        m_opened = EarlierContainerStatus::ReadFailed;
        return;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
        m_opened = EarlierContainerStatus::BadMagic;
        return;
    }
    const std::span<const std::uint8_t> parts(header);
    std::ranges::copy(parts.subspan(kNonceOffset, kGcmNonceSize), m_ciphertext.nonce.begin());
    std::ranges::copy(parts.subspan(kTagOffset, kGcmTagSize), m_ciphertext.tag.begin());
    m_opened = DeriveEarlierKey(password, parts.subspan(kSaltOffset, kSaltSize), iterations,
                                m_ciphertext.key.Fixed<kKeySize>());
}

EarlierContainerStatus EarlierContainerReading::Pass(const TextSink& sink) const
{
    return PassWith(sink, nullptr, nullptr);
}

EarlierContainerStatus EarlierContainerReading::Authenticate()
{
    CiphertextDigests kept;
    const EarlierContainerStatus pass = PassWith(nullptr, &kept, nullptr);
    if (pass == EarlierContainerStatus::Ok)
        m_authenticated = std::move(kept);
    return pass;
}

EarlierContainerStatus EarlierContainerReading::PassAuthenticated(const TextSink& sink) const
{
    return m_authenticated ? PassWith(sink, nullptr, &*m_authenticated) : EarlierContainerStatus::DecryptionFailed;
}

EarlierContainerStatus EarlierContainerReading::PassWith(const TextSink& sink, CiphertextDigests* kept,
                                                         const CiphertextDigests* verified) const
{
    if (m_opened != EarlierContainerStatus::Ok)
        return m_opened;
    // One unit per byte holds a piece's characters; the text never moves, and is wiped before
    // each piece, as a shorter one would leave the end of the one before.
    std::u16string text;
    if (sink)
        text.reserve(SecureBytes::kLockedSizeLimit);
    bool unreadable = false;
    bool stopped = false;
    const CiphertextPass pass = m_ciphertext.Pass(
        [&](std::span<const std::uint8_t> plaintext, bool last, std::size_t& used) {
            // Lenient decoding fails on no piece this small: without a sink there is nothing to do.
            if (!sink) {
                used = plaintext.size();
                return true;
            }
            WipeAndClear(text);
            const std::optional<std::size_t> taken = AppendUtf8Piece(plaintext, last, Utf8Rule::Lenient, text);
            used = taken.value_or(0);
            unreadable = !taken;
            stopped = taken && !sink(text);
            return !unreadable && !stopped;
        },
        kept, verified);
    WipeAndClear(text);
    switch (pass.end) {
    case NotePass::Ok: break;
    case NotePass::ReadFailed: return EarlierContainerStatus::ReadFailed;
    case NotePass::Changed: return EarlierContainerStatus::Changed;
    case NotePass::Stopped:
        return stopped ? EarlierContainerStatus::Stopped : EarlierContainerStatus::PlaintextUnreadable;
    case NotePass::BadNote: return ToEarlierStatus(pass.cipher);
    }
    // Lenient decoding gives at least one character for any byte: the text is empty only when
    // the plaintext is.
    return m_ciphertext.length == 0 ? EarlierContainerStatus::PlaintextUnreadable : EarlierContainerStatus::Ok;
}

EarlierContainerStatus EarlierContainerReading::DecodeInto(std::u16string& text) const
{
    // A text has no more units than its UTF-8 has bytes: the pieces are appended in place.
    std::u16string decoded;
    ReserveLargeText(decoded, static_cast<std::size_t>(m_ciphertext.length));
    const EarlierContainerStatus status = Pass([&](std::u16string_view piece) {
        decoded.append(piece);
        return true;
    });
    if (status != EarlierContainerStatus::Ok) {
        WipeAndClear(decoded);
        return status;
    }
    text.swap(decoded);
    WipeAndClear(decoded);
    return EarlierContainerStatus::Ok;
}

EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text)
{
    return DecryptEarlierContainerWith(kEarlierKeyIterations, file, password, text);
}

EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text)
{
    return EarlierContainerReading(iterations, file.size(), ReaderOfBytes(file), password).DecodeInto(text);
}
