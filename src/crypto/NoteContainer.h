#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/RandomBytes.h"

// Layout: salt 16 | nonce 12 | ciphertext n | tag 16, with n the length of the
// text's UTF-8 form. No magic, no version, no associated data.
inline constexpr std::size_t kNoteContainerOverhead = 44;

// What tests and fuzzers may replace; the program uses ShippedNoteCryptoParams().
struct NoteCryptoParams {
    std::uint32_t iterations;
    RandomBytesFn random;
};
NoteCryptoParams ShippedNoteCryptoParams();

// Encrypts the text's lenient UTF-8 bytes under a key derived from the
// password with a fresh salt and nonce. container is replaced only on success.
bool EncryptNote(std::u16string_view text, std::u16string_view password, std::vector<std::uint8_t>& container);

// Authenticates and decrypts; the plaintext must be well-formed UTF-8 (a
// leading EF BB BF stays as U+FEFF). text is replaced only on success.
bool DecryptNote(std::span<const std::uint8_t> container, std::u16string_view password, std::u16string& text);

bool EncryptNoteWith(const NoteCryptoParams& params, std::u16string_view text, std::u16string_view password,
                     std::vector<std::uint8_t>& container);
bool DecryptNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, std::u16string& text);
