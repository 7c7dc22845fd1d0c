#include "text/Cp932Decoding.h"

#include "text/AppendWritten.h"
#include "text/LargeBuffer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>

#include <iconv.h>

namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';
constexpr std::size_t kWindowUnits = 256 * 1024;
constexpr const char* kNativeUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsLeadByte(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool IsTrailByte(std::uint8_t byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes to skip for one undefined character: a lead byte with a valid trail
// byte is one undefined pair; anything else is one undefined byte, so that a
// bad lead byte does not swallow the ASCII character after it.
std::size_t UndefinedSequenceLength(const std::uint8_t* at, std::size_t remaining)
{
    return remaining >= 2 && IsLeadByte(at[0]) && IsTrailByte(at[1]) ? 2 : 1;
}

} // namespace

Cp932Decoder::Cp932Decoder() : m_converter(iconv_open(kNativeUtf16, "CP932"))
{}

Cp932Decoder::~Cp932Decoder()
{
    if (m_converter != kNoConverter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

std::optional<std::size_t> Cp932Decoder::Append(std::span<const std::uint8_t> piece, bool last, std::u16string& text)
{
    if (m_converter == kNoConverter || piece.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        WipeAndClear(text);
        return std::nullopt;
    }
    // Every character and every substitution takes at least one byte and yields one UTF-16
    // unit (the code page lies within the BMP), so the text's capacity holds the result. It
    // grows by a window at a time: resizing it for the whole input at once would fill, and
    // fault in, memory that the output may never use.
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(piece.data()));
    std::size_t inLeft = piece.size();
    while (inLeft > 0) {
        const std::size_t window = std::min(kWindowUnits, inLeft);
        bool bConverted = false;
        int error = 0;
        AppendWritten(text, window, [&](char16_t* destination) {
            auto* out = reinterpret_cast<char*>(destination);
            std::size_t outLeft = window * sizeof(char16_t);
            bConverted = iconv(static_cast<iconv_t>(m_converter), &in, &inLeft, &out, &outLeft)
                != static_cast<std::size_t>(-1);
            error = errno;
            return window - outLeft / sizeof(char16_t);
        });
        if (bConverted || error == E2BIG)
            continue;
        if (error == EINVAL && !last)
            break;
        if (error != EILSEQ && error != EINVAL) {
            WipeAndClear(text);
            return std::nullopt;
        }
        const std::size_t skip = error == EINVAL
            ? inLeft
            : UndefinedSequenceLength(reinterpret_cast<const std::uint8_t*>(in), inLeft);
        text.push_back(kReplacementCharacter);
        in += skip;
        inLeft -= skip;
    }
    return piece.size() - inLeft;
}

bool DecodeCp932(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    text.clear();
    text.reserve(bytes.size());
    return Cp932Decoder().Append(bytes, true, text).has_value();
}
