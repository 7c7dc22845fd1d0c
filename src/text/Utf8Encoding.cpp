#include "text/Utf8Encoding.h"

#include <limits>

#include <unicode/ustring.h>

namespace {
constexpr UChar32 kReplacementCharacter = 0xFFFD;
}

bool AppendUtf8Lenient(std::u16string_view text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    const auto unitCount = static_cast<int32_t>(text.size());

    UErrorCode status = U_ZERO_ERROR;
    int32_t byteCount = 0;
    u_strToUTF8WithSub(nullptr, 0, &byteCount, text.data(), unitCount,
                       kReplacementCharacter, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    if (byteCount == 0)
        return true;

    const std::size_t oldSize = bytes.size();
    bytes.resize(oldSize + static_cast<std::size_t>(byteCount));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(reinterpret_cast<char*>(bytes.data() + oldSize), byteCount, nullptr,
                       text.data(), unitCount, kReplacementCharacter, nullptr, &status);
    if (U_FAILURE(status)) {
        bytes.resize(oldSize);
        return false;
    }
    return true;
}
