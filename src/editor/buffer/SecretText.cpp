#include "SecretText.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

void WipeUnits(char16_t* units, std::size_t count) noexcept
{
    if (count)
        explicit_bzero(units, count * sizeof(char16_t));
}

namespace {

// A string moved from keeps what was in its own small buffer; clear that too.
void WipeMovedFrom(std::u16string& text) noexcept
{
    WipeUnits(text.data(), text.capacity());
}

} // namespace

SecretText::SecretText(std::u16string&& text) noexcept : m_text(std::move(text))
{
    WipeMovedFrom(text);
}

SecretText::~SecretText()
{
    Clear();
}

// A SecretText moved from wipes what its small buffer kept when it is cleared or destroyed.
SecretText::SecretText(SecretText&& other) noexcept : m_text(std::move(other.m_text))
{}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_text = std::move(other.m_text);
    }
    return *this;
}

void SecretText::GrowInPlace(std::size_t size)
{
    assert(m_text.size() <= size && size <= m_text.capacity());
    m_text.resize(size);
}

void SecretText::Append(std::u16string_view text)
{
    const std::size_t size = m_text.size() + text.size();
    if (size <= m_text.capacity()) {
        m_text.append(text);
        return;
    }
    std::u16string grown;
    grown.reserve(std::max(size, 2 * m_text.capacity()));
    grown.append(m_text).append(text);
    Clear();
    m_text = std::move(grown);
}

void SecretText::Truncate(std::size_t size) noexcept
{
    assert(size <= m_text.size());
    WipeUnits(m_text.data() + size, m_text.size() - size);
    m_text.resize(size);
}

void SecretText::Clear() noexcept
{
    // The small buffer inside the object may hold units past size() from earlier contents.
    WipeUnits(m_text.data(), std::max(m_text.size(), std::u16string().capacity()));
    std::u16string().swap(m_text);
}
