#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A UTF-16 string whose memory is overwritten before it is given back: on destruction, on
// assignment, and when it grows into a new block. Only the units it has held are wiped, so a
// large spare capacity that was never written is not touched (and not faulted in).
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::u16string&& text) noexcept;
    ~SecretText();
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    std::size_t size() const { return m_text.size(); }
    std::size_t capacity() const { return m_text.capacity(); }
    char16_t* data() { return m_text.data(); }
    const char16_t* data() const { return m_text.data(); }
    std::u16string_view view() const { return m_text; }

    // Lengthens the text with zeros within the capacity: never moves it to another block.
    void GrowInPlace(std::size_t size);
    // Appends text; when it does not fit, the text moves to a new block and the old one is wiped.
    void Append(std::u16string_view text);
    // Shortens the text in place; the units cut off are wiped.
    void Truncate(std::size_t size) noexcept;
    // Wipes the text and frees its memory.
    void Clear() noexcept;

private:
    std::u16string m_text;
};

// Overwrites units in a way the compiler does not drop as a dead store.
void WipeUnits(char16_t* units, std::size_t count) noexcept;
