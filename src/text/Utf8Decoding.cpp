#include "text/Utf8Decoding.h"

#include "text/AppendWritten.h"

#include <cstring>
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

bool DecodeUtf8(std::span<const std::uint8_t> bytes, UChar32 substitute, std::u16string& text)
{
    text.clear();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;

    // A UTF-8 sequence never yields more UTF-16 units than it has bytes, so
    // one allocation holds the whole result.
    text.reserve(bytes.size());
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = ChunkEnd(bytes, start);
        const auto chunkSize = static_cast<int32_t>(end - start);
        UErrorCode status = U_ZERO_ERROR;
        AppendWritten(text, static_cast<std::size_t>(chunkSize), [&](char16_t* destination) {
            int32_t unitCount = 0;
            u_strFromUTF8WithSub(destination, chunkSize, &unitCount, reinterpret_cast<const char*>(bytes.data() + start),
                                 chunkSize, substitute, nullptr, &status);
            // On failure the whole room stays in the text, so that the wipe below reaches it.
            return static_cast<std::size_t>(U_FAILURE(status) ? chunkSize : unitCount);
        });
        if (U_FAILURE(status)) {
            // The bytes may be a decrypted note: leave no part of it behind.
            explicit_bzero(text.data(), text.size() * sizeof(char16_t));
            text.clear();
            return false;
        }
        start = end;
    }
    return true;
}

} // namespace

bool DecodeUtf8Strict(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    return DecodeUtf8(bytes, kStrict, text);
}

bool DecodeUtf8Lenient(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    return DecodeUtf8(bytes, kReplacementCharacter, text);
}
