#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "crypto/AesGcm.h"
#include "crypto/HmacSha256.h"
#include "crypto/KeyDerivation.h"
#include "crypto/SecureBytes.h"
#include "text/Pieces.h"

// Fills into with the container's bytes from offset on; false when they cannot be had.
using ContainerReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Reads a container held in memory.
ContainerReader ReaderOfBytes(std::span<const std::uint8_t> container);

// How a pass over a note ended, in either format.
enum class NotePass {
    Ok,
    BadNote,    // too short or too long, wrong password, damaged, or its text unreadable
    ReadFailed, // the reader failed
    Stopped,    // the caller stopped the pass
    Changed,    // the ciphertext is no longer the one authenticated
};

// How a pass over a ciphertext ended; for a bad note, cipher names the cipher's step that
// failed (Ok when the plaintext was refused).
struct CiphertextPass {
    NotePass end;
    AesGcmStatus cipher = AesGcmStatus::Ok;
};

// The ciphertext as a verified pass read it: the SHA-256 digest of each block of
// kCiphertextBlockSize bytes (a 2 GB note keeps 1 MB of them). Not secret.
inline constexpr std::size_t kCiphertextBlockSize = 64 * 1024;
using CiphertextDigests = std::vector<Sha256Digest>;

// A container's ciphertext where it lies, with what decrypts it, read anew by each pass.
struct CiphertextReading {
    ContainerReader read;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::array<std::uint8_t, kGcmNonceSize> nonce{};
    std::array<std::uint8_t, kGcmTagSize> tag{};
    SecureBytes key{kKeySize};

    // Reads and decrypts the ciphertext a piece at a time in one small locked buffer, hands
    // each piece's plaintext to take, then checks the tag. A take that stops ends the pass
    // Stopped. The plaintext is not authenticated
    // until the pass ends Verified.
    //
    // kept, when given, receives the digest of each block read: worth keeping only when the
    // pass ends Verified. verified, when given, holds those a verified pass kept: each block is
    // then read whole and compared before any of it is decrypted, and the pass ends Changed at
    // the first that differs. The file's metadata cannot tell this: its owner can put a
    // modification time back, and a network or FUSE file system can serve other bytes under
    // the same one.
    CiphertextPass Pass(const PieceTake& take, CiphertextDigests* kept = nullptr,
                        const CiphertextDigests* verified = nullptr) const;
};
