#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A byte buffer for keys, password bytes and plaintext. Its contents are wiped before the
// memory is released. It never grows, so no unwiped copy is left behind by a reallocation.
//
// A buffer of up to kLockedSizeLimit bytes (keys, passwords, short notes) has pages of its
// own, locked in memory while it lives so that they are not written to swap; where the
// system refuses the lock (over RLIMIT_MEMLOCK) it works all the same. A larger one, a
// whole long note, is not locked: the lock limit is a few megabytes at most, and locking
// and zero-filling it would double the cost of encrypting or decrypting it.
class SecureBytes {
public:
    static constexpr std::size_t kLockedSizeLimit = 64 * 1024;

    // size zero bytes.
    explicit SecureBytes(std::size_t size);
    // Takes over bytes: a small buffer is copied into locked pages and wiped where it was.
    explicit SecureBytes(std::vector<std::uint8_t>&& bytes);
    ~SecureBytes();

    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    SecureBytes& operator=(SecureBytes&&) = delete;

    std::span<std::uint8_t> Span() { return {m_data, m_size}; }
    std::span<const std::uint8_t> Span() const { return {m_data, m_size}; }
    std::size_t Size() const { return m_size; }
    // Whether the system agreed to keep the pages in memory.
    bool IsLocked() const { return m_locked; }

    template <std::size_t N> std::span<std::uint8_t, N> Fixed() { return Span().first<N>(); }

private:
    void AllocateLockedPages();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    // Whole pages for a small buffer: a page shared with other data would be unlocked when
    // either is released. Zero for a large one, which m_large holds.
    std::size_t m_pagesSize = 0;
    bool m_locked = false;
    std::vector<std::uint8_t> m_large;
};
