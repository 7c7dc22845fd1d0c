#include "cli/NoteOpening.h"

#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "crypto/SecretUtf8.h"
#include "messages/EarlierContainerMessage.h"
#include "messages/NoteMessages.h"

#include <algorithm>
#include <cstring>

bool EndsWithExtension(const std::string& path, std::string_view extension)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return path.size() >= extension.size()
        && std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool IsEarlierNote(const std::string& path, std::span<const std::uint8_t> bytes)
{
    constexpr std::string_view magic = "SRK1";
    return !EndsWithExtension(path, ".enc") && bytes.size() >= magic.size()
        && std::equal(magic.begin(), magic.end(), bytes.begin());
}

OpenedNote OpenEarlierNote(std::span<const std::uint8_t> bytes, std::u16string_view password)
{
    std::u16string text;
    const EarlierContainerStatus status = DecryptEarlierContainer(bytes, password, text);
    if (status != EarlierContainerStatus::Ok)
        return {std::nullopt, EarlierContainerMessage(status)};
    std::optional<SecureBytes> utf8 = EncodeSecretUtf8(text);
    explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    const char* failure = utf8 ? nullptr : msg::kEarlierUnreadablePlaintext;
    return {std::move(utf8), failure};
}

OpenedNote OpenNoteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::u16string_view password)
{
    if (IsEarlierNote(path, bytes))
        return OpenEarlierNote(bytes, password);
    std::optional<SecureBytes> text = DecryptNoteUtf8(bytes, password);
    const char* failure = text ? nullptr : msg::kDecryptFailed;
    return {std::move(text), failure};
}
