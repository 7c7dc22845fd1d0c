#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "crypto/AesGcm.h"
#include "crypto/CiphertextReading.h"
#include "crypto/NoteContainer.h"
#include "crypto/NoteKeyCheck.h"
#include "crypto/SecureBytes.h"

// A note container read or written a piece at a time, from and to where it lies, so that a
// note of any size passes through a few small buffers. The container is the one of
// EncryptNote and DecryptNote.

// Takes the next piece of plaintext, or of container; false stops.
using PieceSink = std::function<bool(std::span<const std::uint8_t> piece)>;

enum class NotePass {
    Ok,
    BadNote,    // too short or too long, wrong password, damaged, or not UTF-8
    ReadFailed, // the reader failed
    Stopped,    // the sink stopped the pass
    Changed,    // the ciphertext is no longer the one authenticated
};

class NoteContainerReading {
public:
    // Reads salt, nonce and tag of a container of size bytes and derives its key; a size that
    // no container has is refused before any derivation.
    NoteContainerReading(const NoteCryptoParams& params, std::uint64_t size, ContainerReader read,
                         std::u16string_view password);

    // One pass over the ciphertext: Ok only when the plaintext is well-formed UTF-8 and the tag
    // verifies. The plaintext given to sink is not authenticated until the pass ends Ok, so a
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
