#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/NoteKeyCheck.h"
#include "crypto/RandomBytes.h"
#include "crypto/SecureBytes.h"
#include "text/TextPieces.h"

// Layout: salt 16 | nonce 12 | ciphertext n | tag 16, with n the length of the
// text's UTF-8 form. No magic, no version, no associated data.
inline constexpr std::size_t kNoteContainerOverhead = 44;
// Lengths are 32-bit signed counts in the file format's world.
inline constexpr std::size_t kNoteContainerMaxSize = 0x7FFFFFFF;

// What tests and fuzzers may replace; the program uses ShippedNoteCryptoParams().
struct NoteCryptoParams {
    std::uint32_t iterations;
    RandomBytesFn random;
};
NoteCryptoParams ShippedNoteCryptoParams();

// Encrypts the text's lenient UTF-8 bytes under a key derived from the
// password with a fresh salt and nonce. container is replaced only on success. A text in
// pieces is encrypted from where it lies, through a small buffer that is wiped.
bool EncryptNote(std::u16string_view text, std::u16string_view password, std::vector<std::uint8_t>& container);
bool EncryptNote(TextPieces text, std::u16string_view password, std::vector<std::uint8_t>& container);

// Authenticates and decrypts; the plaintext must be well-formed UTF-8 (a
// leading EF BB BF stays as U+FEFF). text is replaced only on success, and so is check, when
// given, with the check of the note's key.
bool DecryptNote(std::span<const std::uint8_t> container, std::u16string_view password, std::u16string& text,
                 NoteKeyCheck* check = nullptr);

// Opens a container just made again, in memory, before it replaces anything: true when the
// password opens it (its tag holds) and it gives back exactly the text's lenient UTF-8. check,
// when given, receives the check of its key on success. Nothing of the plaintext is held whole.
bool VerifyNote(std::span<const std::uint8_t> container, std::u16string_view password, TextPieces text,
                NoteKeyCheck* check = nullptr);

// The same on the text's UTF-8 form, for callers that hold it already: EncryptNote of a
// text and EncryptNoteUtf8 of its lenient UTF-8 make the same kind of container. The
// plaintext bytes of a container come back through NoteContainerReading.
bool EncryptNoteUtf8(std::span<const std::uint8_t> plaintext, std::u16string_view password,
                     std::vector<std::uint8_t>& container);

bool EncryptNoteWith(const NoteCryptoParams& params, std::u16string_view text, std::u16string_view password,
                     std::vector<std::uint8_t>& container);
bool EncryptNoteWith(const NoteCryptoParams& params, TextPieces text, std::u16string_view password,
                     std::vector<std::uint8_t>& container);
bool DecryptNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                     std::u16string_view password, std::u16string& text, NoteKeyCheck* check = nullptr);
bool VerifyNoteWith(const NoteCryptoParams& params, std::span<const std::uint8_t> container,
                    std::u16string_view password, TextPieces text, NoteKeyCheck* check = nullptr);
