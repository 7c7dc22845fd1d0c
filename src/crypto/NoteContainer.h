#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/AesGcm.h"
#include "crypto/CiphertextReading.h"
#include "crypto/NoteKeyCheck.h"
#include "crypto/RandomBytes.h"
#include "crypto/SecureBytes.h"
#include "text/TextPieces.h"

// The current note format, whole: its layout, the reader and writer of a container a piece at
// a time from and to where it lies (so that a note of any size passes through a few small
// buffers), and the helpers over a container held in memory.

// Layout: salt 16 | nonce 12 | ciphertext n | tag 16, with n the length of the text's UTF-8
// form. No magic, no version, no associated data.
inline constexpr std::size_t kNoteContainerOverhead = 44;
// Lengths are 32-bit signed counts in the file format's world.
inline constexpr std::size_t kNoteContainerMaxSize = 0x7FFFFFFF;

// What tests and fuzzers may replace; the program uses ShippedNoteCryptoParams().
struct NoteCryptoParams {
    std::uint32_t iterations;
    RandomBytesFn random;
};
NoteCryptoParams ShippedNoteCryptoParams();

// ---- What the programs use.

// Takes the next piece of plaintext, or of container; false stops.
using PieceSink = std::function<bool(std::span<const std::uint8_t> piece)>;

class NoteContainerReading {
public:
    // Reads salt, nonce and tag of a container of size bytes and derives its key; a size that
    // no container has is refused before any derivation.
    NoteContainerReading(const NoteCryptoParams& params, std::uint64_t size, ContainerReader read,
                         std::u16string_view password);

    // One pass over the ciphertext: Ok only when the plaintext is well-formed UTF-8 and the tag
    // verifies; BadNote for a note too short or too long, a wrong password, damage, or a
    // plaintext that is not UTF-8. The plaintext given to sink is not authenticated until the pass ends Ok, so a
    // caller that must not give out unverified text makes a pass without a sink first. Every
    // pass checks the tag anew: a container changed between passes fails the later one.
    NotePass Pass(const PieceSink& sink = nullptr) const;

    // For a caller that gives the text out: a pass without a sink that, when it ends Ok, keeps
    // the digest of each piece of ciphertext; then passes that give the plaintext only of what
    // it authenticated, each piece compared before it is decrypted (Changed at the first that
    // differs, nothing of it given). PassAuthenticated before an Authenticate that ended Ok
    // gives nothing.
    NotePass Authenticate();
    NotePass PassAuthenticated(const PieceSink& sink) const;

    // One pass that decodes the plaintext strictly into text, as it comes: no copy of it is
    // made. text is replaced only when the pass ends Ok, and so is check, when given, with the
    // check of the note's key; otherwise what was decoded is wiped.
    NotePass DecodeInto(std::u16string& text, NoteKeyCheck* check = nullptr) const;

private:
    NotePass PassWith(const PieceSink& sink, CiphertextDigests* kept, const CiphertextDigests* verified) const;

    NotePass m_opened;
    std::optional<CiphertextDigests> m_authenticated;
    CiphertextReading m_ciphertext;
    std::array<std::uint8_t, kSaltSize> m_salt{};
    std::uint32_t m_iterations = 0;
};

// Writes a new container to sink as its plaintext comes: salt and nonce at once, then the
// ciphertext of each piece, then the tag. The plaintext must be the text's UTF-8 form.
class NoteContainerWriting {
public:
    NoteContainerWriting(const NoteCryptoParams& params, std::u16string_view password, PieceSink sink);
    ~NoteContainerWriting();
    NoteContainerWriting(const NoteContainerWriting&) = delete;
    NoteContainerWriting& operator=(const NoteContainerWriting&) = delete;

    // False once anything failed: the key, the random source, the cipher, the sink, or a
    // plaintext longer than a container holds.
    bool Add(std::span<const std::uint8_t> plaintext);
    bool Finish();

private:
    bool m_ok = false;
    std::uint64_t m_written = 0;
    PieceSink m_sink;
    std::unique_ptr<AesGcmPieces> m_cipher;
};

// Encrypts the text's lenient UTF-8 bytes under a key derived from the password with a fresh
// salt and nonce, into a container in memory. container is replaced only on success. A text
// in pieces is encrypted from where it lies, through a small buffer that is wiped.
bool EncryptNote(std::u16string_view text, std::u16string_view password, std::vector<std::uint8_t>& container);
bool EncryptNote(TextPieces text, std::u16string_view password, std::vector<std::uint8_t>& container);

// Opens a container just made again, in memory, before it replaces anything: true when the
// password opens it (its tag holds) and it gives back exactly the text's lenient UTF-8. check,
// when given, receives the check of its key on success. Nothing of the plaintext is held whole.
bool VerifyNote(std::span<const std::uint8_t> container, std::u16string_view password, TextPieces text,
                NoteKeyCheck* check = nullptr);

// ---- Whole-buffer helpers for tests, benches and fuzzers, and the same with other parameters.

// Authenticates and decrypts a container in memory; the plaintext must be well-formed UTF-8 (a
// leading EF BB BF stays as U+FEFF). text is replaced only on success, and so is check, when
// given, with the check of the note's key.
bool DecryptNote(std::span<const std::uint8_t> container, std::u16string_view password, std::u16string& text,
                 NoteKeyCheck* check = nullptr);

// The same as EncryptNote on the text's UTF-8 form, for callers that hold it already.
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
