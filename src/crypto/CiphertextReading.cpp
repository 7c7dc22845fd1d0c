#include "crypto/CiphertextReading.h"

#include <cstring>
#include <optional>

#include "text/Pieces.h"

ContainerReader ReaderOfBytes(std::span<const std::uint8_t> container)
{
    return [container](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > container.size() || into.size() > container.size() - offset)
            return false;
        std::memcpy(into.data(), container.data() + offset, into.size());
        return true;
    };
}

CiphertextPass CiphertextReading::Pass(const PlaintextTake& take) const
{
    using End = CiphertextPass::End;
    AesGcmPieces decryption(AesGcmPieces::Direction::Decrypt, key.Span().first<kKeySize>(), nonce);
    SecureBytes piece(SecureBytes::kLockedSizeLimit);
    std::uint64_t done = 0;
    bool readFailed = false;
    const auto fill = [&](std::span<std::uint8_t> room) -> std::optional<std::size_t> {
        readFailed = !read(offset + done, room);
        if (readFailed || !decryption.Update(room, room))
            return std::nullopt;
        done += room.size();
        return room.size();
    };
    const PieceFeed feed = FeedPieces(piece.Span(), length, fill, take);
    if (feed == PieceFeed::Stopped)
        return {End::Stopped};
    if (readFailed)
        return {End::ReadFailed};
    // A cipher that failed on a piece tells its step here too.
    const AesGcmStatus cipher = decryption.FinishDecryption(tag);
    return {cipher == AesGcmStatus::Ok ? End::Verified : End::CipherFailed, cipher};
}
