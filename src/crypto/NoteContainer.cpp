#include "crypto/NoteContainer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "crypto/KeyDerivation.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::uint64_t kSaltOffset = 0;
constexpr std::uint64_t kNonceOffset = kSaltOffset + kSaltSize;
constexpr std::uint64_t kCiphertextOffset = kNonceOffset + kGcmNonceSize;
static_assert(kCiphertextOffset + kGcmTagSize == kNoteContainerOverhead);
constexpr std::size_t kPieceSize = SecureBytes::kLockedSizeLimit;

// What lies around a container's ciphertext.
struct NoteHeader {
    std::array<std::uint8_t, kSaltSize> salt{};
    std::array<std::uint8_t, kGcmNonceSize> nonce{};
    std::array<std::uint8_t, kGcmTagSize> tag{};
};

// Reads the header of a container of size bytes; a size that no container has is refused
// before anything is read.
NotePass ReadHeader(const ContainerReader& read, std::uint64_t size, NoteHeader& header)
{
    if (size < kNoteContainerOverhead || size > kNoteContainerMaxSize)
        return NotePass::BadNote;
    const bool got = read(kSaltOffset, header.salt) && read(kNonceOffset, header.nonce)
        && read(size - kGcmTagSize, header.tag);
    return got ? NotePass::Ok : NotePass::ReadFailed;
}

// Seals a plaintext of plaintextSize bytes, which add(writing) hands to the writer, into a
// container in memory. container is replaced only on success.
template <typename Add>
bool SealInMemory(const NoteCryptoParams& params, std::size_t plaintextSize, std::u16string_view password,
                  std::vector<std::uint8_t>& container, Add add)
{
    if (plaintextSize > kNoteContainerMaxSize - kNoteContainerOverhead)
        return false;
    std::vector<std::uint8_t> sealed;
    SizeLargeBuffer(sealed, plaintextSize + kNoteContainerOverhead);
    std::size_t at = 0;
    NoteContainerWriting writing(params, password, [&](std::span<const std::uint8_t> piece) {
        if (piece.size() > sealed.size() - at)
            return false;
        std::memcpy(sealed.data() + at, piece.data(), piece.size());
        at += piece.size();
        return true;
    });
    if (!add(writing) || !writing.Finish() || at != sealed.size())
        return false;
    container.swap(sealed);
    return true;
}

// The text's UTF-8 is made a window at a time in one small locked buffer and sealed from
// there: no whole copy of the plaintext is made.
bool SealText(const NoteCryptoParams& params, TextPieces text, std::u16string_view password,
              std::vector<std::uint8_t>& container)
{
    const std::optional<std::size_t> length = Utf8LenientLength(text);
    return length && SealInMemory(params, *length, password, container, [&](NoteContainerWriting& writing) {
               SecureBytes window(SecureBytes::kLockedSizeLimit);
               return ForEachUtf8Window(text, window.Span(),
                                        [&](std::span<const std::uint8_t> bytes) { return writing.Add(bytes); });
           });
}

// Decrypts beside the text's UTF-8, window by window in small locked buffers, and compares.
// It walks the text's windows instead of making a pass of NoteContainerReading: the pass and
// the text's encoder each hand out their bytes as they come, and matching one against the
// other would need one of them whole. The container is in memory: its ciphertext is read in
// place.
bool CompareNoteText(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, TextPieces text, NoteKeyCheck* check)
{
    NoteHeader header;
    const std::optional<std::size_t> length = Utf8LenientLength(text);
    if (ReadHeader(ReaderOfBytes(container), container.size(), header) != NotePass::Ok || !length
        || *length != container.size() - kNoteContainerOverhead)
        return false;
    const std::span<const std::uint8_t> ciphertext = container.subspan(kCiphertextOffset, *length);
    SecureBytes key(kKeySize);
    if (!DerivePasswordKey(password, header.salt, params.iterations, key.Fixed<kKeySize>()))
        return false;
    AesGcmPieces decryption(AesGcmPieces::Direction::Decrypt, key.Fixed<kKeySize>(), header.nonce);
    SecureBytes window(SecureBytes::kLockedSizeLimit);
    SecureBytes decrypted(SecureBytes::kLockedSizeLimit);
    std::size_t at = 0;
    const bool same = ForEachUtf8Window(text, window.Span(), [&](std::span<const std::uint8_t> bytes) {
        const std::span<std::uint8_t> out = decrypted.Span().first(bytes.size());
        const bool equal = bytes.size() <= ciphertext.size() - at
            && decryption.Update(ciphertext.subspan(at, bytes.size()), out)
            && std::memcmp(out.data(), bytes.data(), bytes.size()) == 0;
        at += bytes.size();
        return equal;
    });
    if (!same || at != ciphertext.size() || decryption.FinishDecryption(header.tag) != AesGcmStatus::Ok)
        return false;
    if (check)
        *check = NoteKeyCheck::FromKey(header.salt, key.Fixed<kKeySize>(), params.iterations);
    return true;
}

} // namespace

NoteCryptoParams ShippedNoteCryptoParams()
{
    return {kNoteKeyIterations, DrawSystemRandomBytes};
}

NoteContainerReading::NoteContainerReading(const NoteCryptoParams& params, std::uint64_t size, ContainerReader read,
                                           std::u16string_view password)
{
    NoteHeader header;
    m_opened = ReadHeader(read, size, header);
    if (m_opened != NotePass::Ok)
        return;
    m_ciphertext.read = std::move(read);
    m_ciphertext.offset = kCiphertextOffset;
    m_ciphertext.length = size - kNoteContainerOverhead;
    m_ciphertext.nonce = header.nonce;
    m_ciphertext.tag = header.tag;
    m_salt = header.salt;
    m_iterations = params.iterations;
    if (!DerivePasswordKey(password, m_salt, params.iterations, m_ciphertext.key.Fixed<kKeySize>()))
        m_opened = NotePass::BadNote;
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
            used = last ? plaintext.size() : WholeUtf8Prefix(plaintext);
            const std::span<const std::uint8_t> whole = plaintext.first(used);
            if (!IsWellFormedUtf8(whole))
                return false;
            stopped = sink && !sink(whole);
            return !stopped;
        },
        kept, verified);
    // The take stops on a plaintext that is not UTF-8 too.
    return pass.end == NotePass::Stopped && !stopped ? NotePass::BadNote : pass.end;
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
    if (pass.end != NotePass::Ok) {
        WipeAndClear(decoded);
        return pass.end == NotePass::Stopped ? NotePass::BadNote : pass.end;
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
    return SealInMemory(ShippedNoteCryptoParams(), plaintext.size(), password, container,
                        [&](NoteContainerWriting& writing) { return writing.Add(plaintext); });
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
