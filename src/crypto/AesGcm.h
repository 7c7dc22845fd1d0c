#pragma once

#include <cstdint>
#include <memory>
#include <span>

inline constexpr std::size_t kAesKeySize = 32;
inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;

// Which step of AES-256-GCM failed; callers that report steps map them one to one.
enum class AesGcmStatus {
    Ok,
    InitFailed,   // no cipher context or no AES-256-GCM implementation
    ModeFailed,   // GCM with a 12-byte nonce could not be selected
    KeyFailed,    // the key could not be set
    CipherFailed, // encryption or decryption failed, a tag mismatch included
};

// No associated data. Output has the input's size; the tag is written on success.
AesGcmStatus EncryptAes256Gcm(std::span<const std::uint8_t, kAesKeySize> key,
                              std::span<const std::uint8_t, kGcmNonceSize> nonce,
                              std::span<const std::uint8_t> plaintext, std::span<std::uint8_t> ciphertext,
                              std::span<std::uint8_t, kGcmTagSize> tag);

// Checks the tag; on anything but Ok the plaintext buffer holds no usable bytes.
AesGcmStatus DecryptAes256Gcm(std::span<const std::uint8_t, kAesKeySize> key,
                              std::span<const std::uint8_t, kGcmNonceSize> nonce,
                              std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t, kGcmTagSize> tag,
                              std::span<std::uint8_t> plaintext);

// The same for a message taken in pieces, so that no whole copy of its plaintext is needed.
// What a decryption's Update writes must not be used, nor shown, unless FinishDecryption
// returns Ok.
class AesGcmPieces {
public:
    enum class Direction { Decrypt = 0, Encrypt = 1 };
    AesGcmPieces(Direction direction, std::span<const std::uint8_t, kAesKeySize> key,
                 std::span<const std::uint8_t, kGcmNonceSize> nonce);
    ~AesGcmPieces();
    AesGcmPieces(const AesGcmPieces&) = delete;
    AesGcmPieces& operator=(const AesGcmPieces&) = delete;

    // Encrypts or decrypts the next piece into output, of the same size; false when it fails.
    bool Update(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
    // Ends a decryption by checking the whole message's tag, or an encryption by writing it;
    // anything but Ok when the set-up or a piece failed too.
    AesGcmStatus FinishDecryption(std::span<const std::uint8_t, kGcmTagSize> tag);
    AesGcmStatus FinishEncryption(std::span<std::uint8_t, kGcmTagSize> tag);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    AesGcmStatus m_status;
};
