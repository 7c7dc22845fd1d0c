#include "crypto/NoteContainerStream.h"

#include <algorithm>
#include <vector>

#include "crypto/KeyDerivation.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::uint64_t kSaltOffset = 0;
constexpr std::uint64_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::uint64_t kCiphertextOffset = kNonceOffset + kGcmNonceSize;
constexpr std::size_t kPieceSize = SecureBytes::kLockedSizeLimit;

// The length of the piece's start that holds only whole characters: a character cut off by
// the end of the piece (at most three bytes) is left to come again with the next piece.
std::size_t WholeCharacters(std::span<const std::uint8_t> piece)
{
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, piece.size()); ++back) {
        const std::uint8_t byte = piece[piece.size() - back];
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? piece.size() - back : piece.size();
    }
    return piece.size();
}

} // namespace

NoteContainerReading::NoteContainerReading(const NoteCryptoParams& params, std::uint64_t size, ContainerReader read,
                                           std::u16string_view password)
    : m_opened(NotePass::BadNote)
{
    if (size < kNoteContainerOverhead || size > kNoteContainerMaxSize)
        return;
    m_ciphertext.read = std::move(read);
    m_ciphertext.offset = kCiphertextOffset;
    m_ciphertext.length = size - kNoteContainerOverhead;
    m_iterations = params.iterations;
    if (!m_ciphertext.read(kSaltOffset, m_salt) || !m_ciphertext.read(kNonceOffset, m_ciphertext.nonce)
        || !m_ciphertext.read(size - kGcmTagSize, m_ciphertext.tag)) {
        m_opened = NotePass::ReadFailed;
        return;
    }
    if (DerivePasswordKey(password, m_salt, params.iterations, m_ciphertext.key.Fixed<kKeySize>()))
        m_opened = NotePass::Ok;
}

NotePass NoteContainerReading::Pass(const PieceSink& sink) const
{
    return PassWith(sink, nullptr, nullptr);
}

NotePass NoteContainerReading::Authenticate()
{
    CiphertextDigests kept;
    const NotePass pass = PassWith(nullptr, &kept, nullptr);
    if (pass == NotePass::Ok)
        m_authenticated = std::move(kept);
    return pass;
}

NotePass NoteContainerReading::PassAuthenticated(const PieceSink& sink) const
{
    return m_authenticated ? PassWith(sink, nullptr, &*m_authenticated) : NotePass::BadNote;
}

NotePass NoteContainerReading::PassWith(const PieceSink& sink, CiphertextDigests* kept,
                                        const CiphertextDigests* verified) const
{
    if (m_opened != NotePass::Ok)
        return m_opened;
    bool stopped = false;
    const CiphertextPass pass = m_ciphertext.Pass(
        [&](std::span<const std::uint8_t> plaintext, bool last, std::size_t& used) {
            used = last ? plaintext.size() : WholeCharacters(plaintext);
            const std::span<const std::uint8_t> whole = plaintext.first(used);
            if (!IsWellFormedUtf8(whole))
                return false;
            stopped = sink && !sink(whole);
            return !stopped;
        },
        kept, verified);
    switch (pass.end) {
    case CiphertextPass::End::Verified: return NotePass::Ok;
    case CiphertextPass::End::ReadFailed: return NotePass::ReadFailed;
    case CiphertextPass::End::Changed: return NotePass::Changed;
    case CiphertextPass::End::Stopped: return stopped ? NotePass::Stopped : NotePass::BadNote;
    case CiphertextPass::End::CipherFailed: break;
    }
    return NotePass::BadNote;
}

NotePass NoteContainerReading::DecodeInto(std::u16string& text, NoteKeyCheck* check) const
{
    if (m_opened != NotePass::Ok)
        return m_opened;
    std::u16string decoded;
    ReserveLargeText(decoded, static_cast<std::size_t>(m_ciphertext.length));
    const CiphertextPass pass = m_ciphertext.Pass(
        [&](std::span<const std::uint8_t> plaintext, bool last, std::size_t& used) {
            const std::optional<std::size_t> taken = AppendUtf8Piece(plaintext, last, Utf8Rule::Strict, decoded);
            used = taken.value_or(0);
            return taken.has_value();
        });
    if (pass.end != CiphertextPass::End::Verified) {
        WipeAndClear(decoded);
        return pass.end == CiphertextPass::End::ReadFailed ? NotePass::ReadFailed : NotePass::BadNote;
    }
    text.swap(decoded);
    WipeAndClear(decoded);
    if (check)
        *check = NoteKeyCheck::FromKey(m_salt, m_ciphertext.key.Span().first<kKeySize>(), m_iterations);
    return NotePass::Ok;
}

NoteContainerWriting::NoteContainerWriting(const NoteCryptoParams& params, std::u16string_view password, PieceSink sink)
    : m_sink(std::move(sink))
{
    std::array<std::uint8_t, kSaltSize + kGcmNonceSize> header{};
    const auto salt = std::span(header).first<kSaltSize>();
    const auto nonce = std::span(header).last<kGcmNonceSize>();
    SecureBytes key(kKeySize);
    if (!params.random(salt) || !DerivePasswordKey(password, salt, params.iterations, key.Fixed<kKeySize>())
        || !params.random(nonce))
        return;
    m_cipher = std::make_unique<AesGcmPieces>(AesGcmPieces::Direction::Encrypt, key.Fixed<kKeySize>(), nonce);
    m_ok = m_sink(header);
}

NoteContainerWriting::~NoteContainerWriting() = default;

bool NoteContainerWriting::Add(std::span<const std::uint8_t> plaintext)
{
    std::vector<std::uint8_t> ciphertext(std::min(plaintext.size(), kPieceSize));
    while (m_ok && !plaintext.empty()) {
        const std::span<const std::uint8_t> piece = plaintext.first(std::min(plaintext.size(), kPieceSize));
        m_written += piece.size();
        const std::span<std::uint8_t> out = std::span(ciphertext).first(piece.size());
        m_ok = m_written <= kNoteContainerMaxSize - kNoteContainerOverhead && m_cipher->Update(piece, out)
            && m_sink(out);
        plaintext = plaintext.subspan(piece.size());
    }
    return m_ok;
}

bool NoteContainerWriting::Finish()
{
    std::array<std::uint8_t, kGcmTagSize> tag{};
    m_ok = m_ok && m_cipher->FinishEncryption(tag) == AesGcmStatus::Ok && m_sink(tag);
    return m_ok;
}
