#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>

// How a run of FeedPieces ended.
enum class PieceFeed { Done, FillFailed, Stopped };

// Passes size bytes through one buffer, piece by piece, from a source to a decoder, so that no
// whole copy of them is ever held. fill(room) writes the next bytes into room and returns how
// many (all of room unless the source fails: then nullopt). take(piece, last, used) decodes
// from the piece's start, sets used, and returns false to stop; the bytes it leaves come again
// at the front of the next piece, so it must leave fewer than the buffer holds. The buffer is
// not wiped here: it belongs to the caller.
//
// PieceTake is that take, for readers that hand pieces on to a caller's decoder.
using PieceTake = std::function<bool(std::span<const std::uint8_t> piece, bool last, std::size_t& used)>;

template <typename Fill, typename Take>
PieceFeed FeedPieces(std::span<std::uint8_t> buffer, std::uint64_t size, Fill fill, Take take)
{
    std::size_t held = 0;
    std::uint64_t filled = 0;
    for (;;) {
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size() - held, size - filled));
        const std::optional<std::size_t> got = fill(buffer.subspan(held, room));
        if (!got)
            return PieceFeed::FillFailed;
        filled += *got;
        held += *got;
        const bool last = filled == size;
        std::size_t used = 0;
        if (!take(std::span<const std::uint8_t>(buffer.first(held)), last, used))
            return PieceFeed::Stopped;
        if (last)
            return PieceFeed::Done;
        std::memmove(buffer.data(), buffer.data() + used, held - used);
        held -= used;
    }
}
