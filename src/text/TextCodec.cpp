#include "text/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/Cp932Decoding.h"
#include "text/LargeBuffer.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

namespace {

constexpr std::array<std::uint8_t, 3> kUtf8ByteOrderMark{0xEF, 0xBB, 0xBF};

bool StartsWithByteOrderMark(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kUtf8ByteOrderMark.size()
        && std::equal(kUtf8ByteOrderMark.begin(), kUtf8ByteOrderMark.end(), bytes.begin());
}

} // namespace

bool DecodeTextBytes(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    if (StartsWithByteOrderMark(bytes)) {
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

bool TextBytesToUtf8(std::vector<std::uint8_t>& bytes)
{
    const std::span<const std::uint8_t> all(bytes);
    const std::size_t skip = StartsWithByteOrderMark(all) ? kUtf8ByteOrderMark.size() : 0;
    // Well-formed UTF-8 after the mark, or a non-empty whole, is already its text's form.
    if ((skip > 0 || !bytes.empty()) && IsWellFormedUtf8(all.subspan(skip))) {
        std::memmove(bytes.data(), bytes.data() + skip, bytes.size() - skip);
        explicit_bzero(bytes.data() + bytes.size() - skip, skip);
        bytes.resize(bytes.size() - skip);
        return true;
    }
    std::u16string text;
    const bool decoded = DecodeTextBytes(bytes, text);
    WipeAndRelease(bytes);
    const bool converted = decoded && AppendUtf8Lenient(text, bytes);
    explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    return converted;
}
