#include "FuzzText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "text/TextCodec.h"

namespace {

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string WithoutUnpairedSurrogates(std::u16string_view text)
{
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsHigh(out[i]) && i + 1 < out.size() && IsLow(out[i + 1]))
            ++i;
        else if (IsHigh(out[i]) || IsLow(out[i]))
            out[i] = u'\uFFFD';
    }
    return out;
}

std::u16string ToCodeUnits(std::span<const std::uint8_t> bytes)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return units;
}

std::vector<std::uint8_t> LenientUtf8(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes = EncodeTextBytes(text);
    Require(bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF,
            "the encoded text starts with the mark");
    bytes.erase(bytes.begin(), bytes.begin() + 3);
    return bytes;
}

std::u16string ReadLenientUtf8(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> marked{0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), bytes.begin(), bytes.end());
    std::u16string text;
    Require(DecodeTextBytes(marked, text), "a marked buffer always decodes");
    return text;
}

bool ReadWellFormedUtf8(std::span<const std::uint8_t> bytes, std::u16string& text)
{
    // Ill-formed bytes come back from the lenient round trip as U+FFFD, so they differ.
    std::u16string decoded = ReadLenientUtf8(bytes);
    const std::vector<std::uint8_t> again = LenientUtf8(decoded);
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()))
        return false;
    text.swap(decoded);
    return true;
}

void Require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}
