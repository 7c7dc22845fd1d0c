#include "text/TextCodec.h"

#include <algorithm>
#include <array>

#include "text/Cp932Decoding.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"

namespace {
constexpr std::array<std::uint8_t, 3> kUtf8ByteOrderMark{0xEF, 0xBB, 0xBF};
}

bool DecodeTextBytes(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    if (bytes.size() >= kUtf8ByteOrderMark.size()
        && std::equal(kUtf8ByteOrderMark.begin(), kUtf8ByteOrderMark.end(), bytes.begin())) {
        if (DecodeUtf8Lenient(bytes.subspan(kUtf8ByteOrderMark.size()), text))
            return true;
        text.clear();
        return false;
    }
    if (DecodeUtf8Strict(bytes, text) && !text.empty())
        return true;
    if (DecodeCp932(bytes, text) && !text.empty())
        return true;
    text.clear();
    return false;
}

std::vector<std::uint8_t> EncodeTextBytes(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes(kUtf8ByteOrderMark.begin(), kUtf8ByteOrderMark.end());
    AppendUtf8Lenient(text, bytes);
    return bytes;
}
