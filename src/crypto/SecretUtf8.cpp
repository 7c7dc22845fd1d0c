#include "crypto/SecretUtf8.h"

#include "text/Utf8Encoding.h"

std::optional<SecureBytes> EncodeSecretUtf8(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    if (!AppendUtf8Lenient(text, bytes))
        return std::nullopt;
    return std::optional<SecureBytes>(std::in_place, std::move(bytes));
}
