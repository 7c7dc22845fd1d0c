#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The earlier encrypted format, read only: "SRK1" | salt 16 | nonce 12 | tag 16 |
// ciphertext to the end of the file, key from 200000 PBKDF2 iterations.
inline constexpr std::size_t kEarlierContainerMinimumSize = 48;
inline constexpr std::uint32_t kEarlierKeyIterations = 200000;

// The step at which reading stopped, so that each failure has its own message.
enum class EarlierContainerStatus {
    Ok,
    TooShort,
    BadMagic,
    PasswordNotConvertible,
    HashProviderFailed,
    KeyDerivationFailed,
    CipherInitFailed,
    CipherModeFailed,
    CipherKeyFailed,
    DecryptionFailed,
    PlaintextUnreadable,
    // Only where the container is read in pieces (EarlierContainerReading):
    ReadFailed, // the reader failed
    Stopped,    // the sink stopped the pass
    Changed,    // the ciphertext is no longer the one authenticated
};

// Decrypts a whole earlier container, through EarlierContainerReading. The plaintext is
// decoded leniently (U+FFFD for ill-formed UTF-8); an empty plaintext is unreadable. text is
// written only on Ok.
EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text);

// The same with another iteration count, for tests and fuzzers.
EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text);
