#include "cli/TextInput.h"

#include "text/Cp932Decoding.h"
#include "text/LargeBuffer.h"
#include "text/TextCodec.h"
#include "text/Utf8Decoding.h"
#include "text/Utf8Encoding.h"
#include "text/Utf8Validation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

namespace {

constexpr std::array<std::uint8_t, 3> kByteOrderMark{0xEF, 0xBB, 0xBF};

bool StartsWithMark(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kByteOrderMark.size()
        && std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), bytes.begin());
}

// Replaces bytes with the UTF-8 form of text; both are wiped.
bool TakeText(std::u16string& text, std::vector<std::uint8_t>& bytes)
{
    WipeAndRelease(bytes);
    const bool converted = AppendUtf8Lenient(text, bytes);
    explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    return converted;
}

TextInputFailure ReadUtf8(std::vector<std::uint8_t>& bytes, bool allowLossy)
{
    const std::span<const std::uint8_t> text = std::span<const std::uint8_t>(bytes).subspan(
        StartsWithMark(bytes) ? kByteOrderMark.size() : 0);
    if (IsWellFormedUtf8(text))
        return TextBytesToUtf8(bytes) ? TextInputFailure::None : TextInputFailure::Unreadable;
    if (!allowLossy)
        return TextInputFailure::Lossy;
    std::u16string decoded;
    const bool read = DecodeUtf8Lenient(text, decoded) && TakeText(decoded, bytes);
    return read ? TextInputFailure::None : TextInputFailure::Unreadable;
}

// Code page 932 has no U+FFFD: every one in the text stands for bytes it does not define.
TextInputFailure ReadCp932(std::vector<std::uint8_t>& bytes, bool allowLossy)
{
    std::u16string decoded;
    if (!DecodeCp932(bytes, decoded) || decoded.empty())
        return TextInputFailure::Unreadable;
    if (!allowLossy && decoded.find(u'\uFFFD') != std::u16string::npos) {
        explicit_bzero(decoded.data(), decoded.size() * sizeof(char16_t));
        return TextInputFailure::Lossy;
    }
    return TakeText(decoded, bytes) ? TextInputFailure::None : TextInputFailure::Unreadable;
}

// Well-formed multi-byte characters, and bytes that are no part of a well-formed character.
struct Utf8Census {
    std::size_t multiByte = 0;
    std::size_t illFormed = 0;
};

Utf8Census CountUtf8(std::span<const std::uint8_t> bytes)
{
    Utf8Census census;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::uint8_t lead = bytes[at];
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 1) {
            ++at;
        } else if (length <= bytes.size() - at && IsWellFormedUtf8(bytes.subspan(at, length))) {
            ++census.multiByte;
            at += length;
        } else {
            ++census.illFormed;
            ++at;
        }
    }
    return census;
}

std::size_t CountCp932Losses(std::span<const std::uint8_t> bytes)
{
    std::u16string decoded;
    if (!DecodeCp932(bytes, decoded))
        return bytes.size();
    const auto losses = static_cast<std::size_t>(std::count(decoded.begin(), decoded.end(), u'\uFFFD'));
    explicit_bzero(decoded.data(), decoded.size() * sizeof(char16_t));
    return losses;
}

// As the editor reads. When losses are taken, a few stray bytes in UTF-8 text do not make it
// code page 932: UTF-8 stays when its well-formed multi-byte characters are at least as many
// as its ill-formed bytes, or when it loses no more than code page 932 would.
InputEncoding DetectEncoding(std::span<const std::uint8_t> bytes, bool allowLossy)
{
    if (StartsWithMark(bytes) || IsWellFormedUtf8(bytes))
        return InputEncoding::Utf8;
    if (!allowLossy)
        return InputEncoding::Cp932;
    const Utf8Census utf8 = CountUtf8(bytes);
    const bool keepUtf8 = utf8.multiByte >= utf8.illFormed || utf8.illFormed <= CountCp932Losses(bytes);
    return keepUtf8 ? InputEncoding::Utf8 : InputEncoding::Cp932;
}

} // namespace

TextInputResult TextInputToUtf8(std::vector<std::uint8_t>& bytes, InputEncoding encoding, bool allowLossy)
{
    // An empty file is the empty text.
    if (bytes.empty())
        return {};
    if (encoding == InputEncoding::Detect)
        encoding = DetectEncoding(bytes, allowLossy);
    if (encoding == InputEncoding::Utf8)
        return {ReadUtf8(bytes, allowLossy), false};
    return {ReadCp932(bytes, allowLossy), true};
}
