#include "text/Utf8Decoding.h"

#include <algorithm>
#include <limits>

#include <unicode/ustring.h>

namespace {

constexpr UChar32 kStrict = U_SENTINEL;
constexpr UChar32 kReplacementCharacter = 0xFFFD;

// One pass: a UTF-8 sequence never yields more UTF-16 units than it has bytes,
// so a text as long as the input always suffices and is shrunk afterwards.
bool DecodeUtf8(std::span<const std::uint8_t> bytes, UChar32 substitute, std::u16string& text)
{
    text.clear();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    if (bytes.empty())
        return true;

    const auto byteCount = static_cast<int32_t>(bytes.size());
    text.resize(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    int32_t unitCount = 0;
    u_strFromUTF8WithSub(text.data(), byteCount, &unitCount,
                         reinterpret_cast<const char*>(bytes.data()), byteCount,
                         substitute, nullptr, &status);
    if (U_FAILURE(status)) {
        // What was decoded before the failure may be a decrypted secret.
        std::fill(text.begin(), text.end(), u'\0');
        text.clear();
        return false;
    }
    text.resize(static_cast<std::size_t>(unitCount));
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
