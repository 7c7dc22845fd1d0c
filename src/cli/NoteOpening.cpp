#include "cli/NoteOpening.h"

#include "crypto/EarlierContainer.h"
#include "crypto/SecretUtf8.h"
#include "messages/EarlierContainerMessage.h"
#include "messages/NoteMessages.h"

#include <cstring>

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
