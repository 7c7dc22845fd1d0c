#include "crypto/CiphertextReading.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <openssl/evp.h>

#include "text/Pieces.h"

namespace {

bool DigestOf(std::span<const std::uint8_t> bytes, Sha256Digest& digest)
{
    return EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) == 1;
}

// Reads the ciphertext in order through whole blocks, each digested, and kept or compared,
// before any of its bytes is handed on.
class BlockReader {
public:
    enum class Outcome { Read, ReadFailed, DigestFailed, Changed };

    // Keeps each block's digest in kept, or compares it with verified's.
    BlockReader(const CiphertextReading& ciphertext, CiphertextDigests* kept, const CiphertextDigests* verified)
        : m_ciphertext(ciphertext), m_kept(kept), m_verified(verified),
          m_block(static_cast<std::size_t>(std::min<std::uint64_t>(kCiphertextBlockSize, ciphertext.length)))
    {
        if (m_kept)
            m_kept->clear();
    }

    Outcome Read(std::span<std::uint8_t> into)
    {
        while (!into.empty()) {
            if (m_served == m_held) {
                if (const Outcome loaded = LoadNext(); loaded != Outcome::Read)
                    return loaded;
            }
            const std::size_t n = std::min(into.size(), m_held - m_served);
            std::memcpy(into.data(), m_block.data() + m_served, n);
            m_served += n;
            into = into.subspan(n);
        }
        return Outcome::Read;
    }

private:
    Outcome LoadNext()
    {
        const auto size = static_cast<std::size_t>(
            std::min<std::uint64_t>(kCiphertextBlockSize, m_ciphertext.length - m_start));
        const std::span<std::uint8_t> block = std::span(m_block).first(size);
        if (size == 0 || !m_ciphertext.read(m_ciphertext.offset + m_start, block))
            return Outcome::ReadFailed;
        Sha256Digest digest{};
        if (!DigestOf(block, digest))
            return Outcome::DigestFailed;
        if (m_kept)
            m_kept->push_back(digest);
        else if (m_index >= m_verified->size() || (*m_verified)[m_index] != digest)
            return Outcome::Changed;
        ++m_index;
        m_start += size;
        m_held = size;
        m_served = 0;
        return Outcome::Read;
    }

    const CiphertextReading& m_ciphertext;
    CiphertextDigests* m_kept;
    const CiphertextDigests* m_verified;
    std::vector<std::uint8_t> m_block; // ciphertext: nothing to wipe
    std::uint64_t m_start = 0;
    std::size_t m_index = 0;
    std::size_t m_held = 0;
    std::size_t m_served = 0;
};

} // namespace

ContainerReader ReaderOfBytes(std::span<const std::uint8_t> container)
{
    return [container](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > container.size() || into.size() > container.size() - offset)
            return false;
        std::memcpy(into.data(), container.data() + offset, into.size());
        return true;
    };
}

CiphertextPass CiphertextReading::Pass(const PieceTake& take, CiphertextDigests* kept,
                                       const CiphertextDigests* verified) const
{
    std::optional<BlockReader> blocks;
    if (kept || verified)
        blocks.emplace(*this, kept, verified);
    AesGcmPieces decryption(AesGcmPieces::Direction::Decrypt, key.Span().first<kKeySize>(), nonce);
    SecureBytes piece(SecureBytes::kLockedSizeLimit);
    std::uint64_t done = 0;
    std::optional<NotePass> failed;
    AesGcmStatus cipher = AesGcmStatus::Ok;
    const auto fill = [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
        if (blocks) {
            switch (blocks->Read(room)) {
            case BlockReader::Outcome::Read: break;
            case BlockReader::Outcome::ReadFailed: failed = NotePass::ReadFailed; break;
            case BlockReader::Outcome::DigestFailed:
                failed = NotePass::BadNote;
                cipher = AesGcmStatus::CipherFailed;
                break;
            case BlockReader::Outcome::Changed: failed = NotePass::Changed; break;
            }
        } else if (!read(offset + done, room)) {
            failed = NotePass::ReadFailed;
        }
        if (failed || !decryption.Update(room, room))
            return std::nullopt;
        done += room.size();
        return room.size();
    };
    const PieceFeed feed = FeedPieces(piece.Span(), length, fill, take);
    if (feed == PieceFeed::Stopped)
        return {NotePass::Stopped};
    if (failed)
        return {*failed, cipher};
    // A cipher that failed on a piece tells its step here too.
    cipher = decryption.FinishDecryption(tag);
    return {cipher == AesGcmStatus::Ok ? NotePass::Ok : NotePass::BadNote, cipher};
}
