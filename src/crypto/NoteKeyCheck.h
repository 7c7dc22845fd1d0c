#pragma once

#include "crypto/KeyDerivation.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// What is kept of a note's password while the note is open: the note's salt and a hash of the
// key derived from the password, never the password itself. A password typed later is told to
// be the same one by deriving its key once more under that salt.
class NoteKeyCheck {
public:
    NoteKeyCheck() = default;
    ~NoteKeyCheck() { Clear(); }
    NoteKeyCheck(const NoteKeyCheck& other) = default;
    NoteKeyCheck& operator=(const NoteKeyCheck& other) = default;

    // The check of key, derived under salt with that many iterations.
    static NoteKeyCheck FromKey(std::span<const std::uint8_t, kSaltSize> salt,
                                std::span<const std::uint8_t, kKeySize> key, std::uint32_t iterations);

    // True while nothing is kept.
    bool Empty() const { return !m_kept; }
    // Whether password derives the kept key; false when nothing is kept or the derivation fails.
    bool Matches(std::u16string_view password) const;
    // Wipes what is kept.
    void Clear();

private:
    std::array<std::uint8_t, kSaltSize> m_salt{};
    std::array<std::uint8_t, 32> m_keyHash{};
    std::uint32_t m_iterations = 0;
    bool m_kept = false;
};
