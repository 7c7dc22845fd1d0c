#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A byte buffer for keys, password bytes and plaintext. Its pages are its own and are
// locked in memory while it lives, so they are not written to swap; where the system
// refuses the lock (over RLIMIT_MEMLOCK) the buffer works all the same. Its contents are
// wiped before the memory is released. It never grows, so no unwiped copy is left behind
// by a reallocation.
class SecureBytes {
public:
    // size zero bytes.
    explicit SecureBytes(std::size_t size);
    // Copies bytes into its own memory and wipes them where they were.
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

    template <std::size_t N>
    std::span<std::uint8_t, N> Fixed() { return Span().first<N>(); }

private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    // Whole pages: a page shared with other data would be unlocked when either is released.
    std::size_t m_pagesSize = 0;
    bool m_locked = false;
};
