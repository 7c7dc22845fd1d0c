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
    return bytes.size() >= kByteOrderMark.size() && std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), bytes.begin());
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

} // namespace

TextInputResult TextInputToUtf8(std::vector<std::uint8_t>& bytes, InputEncoding encoding, bool allowLossy)
{
    // An empty file is the empty text.
    if (bytes.empty())
        return {};
    if (encoding == InputEncoding::Detect)
        encoding = StartsWithMark(bytes) || IsWellFormedUtf8(bytes) ? InputEncoding::Utf8 : InputEncoding::Cp932;
    if (encoding == InputEncoding::Utf8)
        return {ReadUtf8(bytes, allowLossy), false};
    return {ReadCp932(bytes, allowLossy), true};
}
