#include "crypto/KeyDerivation.h"

#include "crypto/Pbkdf2.h"
#include "crypto/SecretUtf8.h"

bool DerivePasswordKey(std::u16string_view password, std::span<const std::uint8_t, kSaltSize> salt,
                       std::uint32_t iterations, std::span<std::uint8_t, kKeySize> key)
{
    const std::optional<SecureBytes> passwordBytes = EncodeSecretUtf8(password);
    return passwordBytes && DerivePbkdf2HmacSha256(passwordBytes->Span(), salt, iterations, key);
}

bool DeriveNoteKey(std::u16string_view password, std::span<const std::uint8_t, kSaltSize> salt,
                   std::span<std::uint8_t, kKeySize> key)
{
    return DerivePasswordKey(password, salt, kNoteKeyIterations, key);
}
