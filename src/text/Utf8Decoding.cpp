#include "text/Utf8Decoding.h"

#include "text/AppendWritten.h"
#include "text/LargeBuffer.h"

#include <limits>

#include <unicode/ustring.h>

namespace {

constexpr UChar32 kStrict = U_SENTINEL;
constexpr UChar32 kReplacementCharacter = 0xFFFD;

// Input is converted in chunks straight into the text, which grows by one
// chunk's worst case at a time: resizing it for the whole input at once would
// fill, and fault in, memory for twice the input, most of it never used.
constexpr std::size_t kChunkBytes = 256 * 1024;

bool IsContinuationByte(std::uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// How long a sequence that starts with lead is meant to be (1 for a byte that starts none).
std::size_t SequenceLength(std::uint8_t lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Where the bytes stop holding only whole sequences: before a lead byte among the last three
// whose sequence runs past the end. Such a split is where a decoder of the whole would start a
// sequence too, as no sequence takes a lead byte into its middle.
std::size_t CompleteEnd(std::span<const std::uint8_t> bytes)
{
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const std::uint8_t byte = bytes[size - back];
        if (!IsContinuationByte(byte))
            return SequenceLength(byte) > back ? size - back : size;
    }
    return size;
}

// A chunk ends before a byte that is not a continuation byte: no well-formed
// sequence and no maximal ill-formed subpart can span such a split. If the
// split point and the three bytes before it are all continuation bytes, the
// one at the split point belongs to no sequence and the split may stay there.
std::size_t ChunkEnd(std::span<const std::uint8_t> bytes, std::size_t start)
{
    const std::size_t end = start + kChunkBytes;
    if (end >= bytes.size())
        return bytes.size();
    std::size_t split = end;
    while (split > end - 3 && IsContinuationByte(bytes[split]))
        --split;
    return IsContinuationByte(bytes[split]) ? end : split;
}

bool DecodeWhole(std::span<const std::uint8_t> bytes, Utf8Rule rule, std::u16string& text)
{
    text.clear();
    // A UTF-8 sequence never yields more UTF-16 units than it has bytes, so
    // one allocation holds the whole result.
    text.reserve(bytes.size());
    return AppendUtf8Piece(bytes, true, rule, text).has_value();
}

} // namespace

std::optional<std::size_t> AppendUtf8Piece(std::span<const std::uint8_t> piece, bool last, Utf8Rule rule,
                                           std::u16string& text)
{
    if (piece.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        WipeAndClear(text);
        return std::nullopt;
    }
    const std::span<const std::uint8_t> whole = piece.first(last ? piece.size() : CompleteEnd(piece));
    const UChar32 substitute = rule == Utf8Rule::Strict ? kStrict : kReplacementCharacter;
    for (std::size_t start = 0; start < whole.size();) {
        const std::size_t end = ChunkEnd(whole, start);
        const auto chunkSize = static_cast<int32_t>(end - start);
        UErrorCode status = U_ZERO_ERROR;
        AppendWritten(text, static_cast<std::size_t>(chunkSize), [&](char16_t* destination) {
            int32_t unitCount = 0;
            u_strFromUTF8WithSub(destination, chunkSize, &unitCount,
                                 reinterpret_cast<const char*>(whole.data() + start), chunkSize, substitute, nullptr,
                                 &status);
            // On failure the whole room stays in the text, so that the wipe below reaches it.
            return static_cast<std::size_t>(U_FAILURE(status) ? chunkSize : unitCount);
        });
        if (U_FAILURE(status)) {
            // The bytes may be a decrypted note: leave no part of it behind.
            WipeAndClear(text);
            return std::nullopt;
        }
        start = end;
    }
    return whole.size();
}

bool DecodeUtf8Strict(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    return DecodeWhole(bytes, Utf8Rule::Strict, text);
}

bool DecodeUtf8Lenient(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    return DecodeWhole(bytes, Utf8Rule::Lenient, text);
}
