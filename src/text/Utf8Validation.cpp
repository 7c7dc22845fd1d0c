#include "text/Utf8Validation.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool IsContinuation(std::uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool IsWellFormedUtf8(std::span<const std::uint8_t> bytes)
{
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII, the bulk of most texts, eight bytes at a time.
        std::uint64_t word = 0;
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & kHighBits) == 0))
            p += 8;
        // Runs of three-byte forms, the kana and kanji of Japanese text, with the short test;
        // E0 and ED, whose second bytes have narrower ranges, take the full one below.
        while (end - p >= 3 && (p[0] & 0xF0) == 0xE0 && p[0] != 0xE0 && p[0] != 0xED && IsContinuation(p[1])
               && IsContinuation(p[2]))
            p += 3;
        if (p == end)
            break;
        const std::uint8_t lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
        std::ptrdiff_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (std::ptrdiff_t i = 2; i < length; ++i) {
            if (!IsContinuation(p[i]))
                return false;
        }
        p += length;
    }
    return true;
}

std::size_t WholeUtf8Prefix(std::span<const std::uint8_t> piece)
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
