#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/CiphertextReading.h"

// The earlier note format, whole, read only. Its layout: "SRK1" | salt 16 | nonce 12 | tag 16 |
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

// ---- What the programs use.

// Takes the next piece of a decoded text; false stops.
using TextSink = std::function<bool(std::u16string_view text)>;

// An earlier container read a piece at a time from where it lies, as NoteContainerReading
// reads a current one, so that its text passes through a few small buffers at any size.
class EarlierContainerReading {
public:
    // Reads the magic, salt, nonce and tag of a container of size bytes and derives its key.
    EarlierContainerReading(std::uint32_t iterations, std::uint64_t size, ContainerReader read,
                            std::u16string_view password);

    // One pass over the ciphertext, its plaintext decoded leniently: no piece ends inside a
    // character, so the pieces given to sink join to the text a decoder of the whole gives. Ok
    // only when the tag verifies and the text is not empty. That text is not authenticated
    // until the pass ends Ok, so a caller that must not give out unverified text makes a pass
    // without a sink first. Every pass checks the tag anew.
    EarlierContainerStatus Pass(const TextSink& sink = nullptr) const;

    // As NoteContainerReading's: a pass that keeps the digest of each piece of ciphertext when
    // it ends Ok, then passes that give only what it authenticated.
    EarlierContainerStatus Authenticate();
    EarlierContainerStatus PassAuthenticated(const TextSink& sink) const;

    // One pass that gives the whole text, replaced only when the pass ends Ok; otherwise what
    // was decoded is wiped.
    EarlierContainerStatus DecodeInto(std::u16string& text) const;

private:
    EarlierContainerStatus PassWith(const TextSink& sink, CiphertextDigests* kept,
                                    const CiphertextDigests* verified) const;

    EarlierContainerStatus m_opened;
    std::optional<CiphertextDigests> m_authenticated;
    CiphertextReading m_ciphertext;
};

// ---- Whole-buffer helpers for tests and fuzzers.

// Decrypts a whole earlier container, through EarlierContainerReading. The plaintext is
// decoded leniently (U+FFFD for ill-formed UTF-8); an empty plaintext is unreadable. text is
// written only on Ok.
EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text);

// The same with another iteration count, for tests and fuzzers.
EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text);
