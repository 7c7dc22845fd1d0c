#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A byte buffer for keys, password bytes and plaintext: its contents are wiped
// before the memory is released. It never grows, so no unwiped copy is left
// behind by a reallocation.
class SecureBytes {
public:
    explicit SecureBytes(std::size_t size);
    // Takes over bytes without copying them.
    explicit SecureBytes(std::vector<std::uint8_t>&& bytes) noexcept : m_bytes(std::move(bytes)) {}
    ~SecureBytes();

    SecureBytes(SecureBytes&&) noexcept = default;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;

    std::span<std::uint8_t> Span() { return m_bytes; }
    std::span<const std::uint8_t> Span() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

    template <std::size_t N>
    std::span<std::uint8_t, N> Fixed() { return std::span<std::uint8_t>(m_bytes).first<N>(); }

private:
    std::vector<std::uint8_t> m_bytes;
};
