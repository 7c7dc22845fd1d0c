#include "text/Utf8Encoding.h"

#include <algorithm>
#include <limits>

#include <unicode/ustring.h>

namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;
// The most UTF-8 bytes one UTF-16 unit becomes (a pair becomes four, two each).
constexpr std::size_t kMaxBytesPerUnit = 3;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool Fits(std::u16string_view units)
{
    return units.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
}

// Converts units, which split no pair, into out; nullopt when it does not fit or fails.
std::optional<std::size_t> Convert(std::u16string_view units, char* out, std::size_t room)
{
    if (!Fits(units))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto capacity = static_cast<int32_t>(std::min<std::size_t>(room, std::numeric_limits<int32_t>::max()));
    u_strToUTF8WithSub(out, capacity, &length, units.data(), static_cast<int32_t>(units.size()), kReplacementCharacter,
                       nullptr, &status);
    // Measuring (no output) reports an overflow with the length it needs.
    if (U_FAILURE(status) && !(out == nullptr && status == U_BUFFER_OVERFLOW_ERROR))
        return std::nullopt;
    return static_cast<std::size_t>(length);
}

} // namespace

std::optional<std::size_t> Utf8LenientLength(TextPieces pieces)
{
    std::optional<std::size_t> total = 0;
    ForEachWholePart(pieces, [&](std::u16string_view part) {
        const std::optional<std::size_t> length = total ? Convert(part, nullptr, 0) : std::nullopt;
        total = length ? std::optional<std::size_t>(*total + *length) : std::nullopt;
    });
    return total;
}

bool AppendUtf8Lenient(TextPieces pieces, std::vector<std::uint8_t>& bytes)
{
    const std::optional<std::size_t> length = Utf8LenientLength(pieces);
    if (!length)
        return false;
    const std::size_t oldSize = bytes.size();
    bytes.resize(oldSize + *length);
    std::size_t at = oldSize;
    bool converted = true;
    ForEachWholePart(pieces, [&](std::u16string_view part) {
        const std::optional<std::size_t> written = converted
            ? Convert(part, reinterpret_cast<char*>(bytes.data() + at), bytes.size() - at)
            : std::nullopt;
        converted = written.has_value();
        at += written.value_or(0);
    });
    if (!converted)
        bytes.resize(oldSize);
    return converted;
}

bool AppendUtf8Lenient(std::u16string_view text, std::vector<std::uint8_t>& bytes)
{
    return AppendUtf8Lenient(TextPieces(&text, 1), bytes);
}

bool ForEachUtf8Window(TextPieces pieces, std::span<std::uint8_t> buffer,
                       const std::function<bool(std::span<const std::uint8_t>)>& window)
{
    const std::size_t maxUnits = buffer.size() / kMaxBytesPerUnit;
    bool ok = maxUnits >= 2;
    ForEachWholePart(pieces, [&](std::u16string_view part) {
        while (ok && !part.empty()) {
            std::size_t units = std::min(maxUnits, part.size());
            // A window ends after a whole pair.
            if (units < part.size() && IsHighSurrogate(part[units - 1]))
                --units;
            const std::optional<std::size_t> written = Convert(part.substr(0, units),
                                                               reinterpret_cast<char*>(buffer.data()), buffer.size());
            ok = written && window(buffer.first(*written));
            part.remove_prefix(units);
        }
    });
    return ok;
}
