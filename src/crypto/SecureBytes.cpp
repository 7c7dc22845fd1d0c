#include "crypto/SecureBytes.h"

#include "text/LargeBuffer.h"

#include <algorithm>
#include <new>

#include <openssl/crypto.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

SecureBytes::SecureBytes(std::size_t size) : m_size(size)
{
    if (size > kLockedSizeLimit) {
        SizeLargeBuffer(m_large, size);
        m_data = m_large.data();
    } else {
        AllocateLockedPages();
    }
}

SecureBytes::SecureBytes(std::vector<std::uint8_t>&& bytes) : m_size(bytes.size())
{
    if (m_size > kLockedSizeLimit) {
        m_large = std::move(bytes);
        m_data = m_large.data();
        return;
    }
    AllocateLockedPages();
    std::copy(bytes.begin(), bytes.end(), m_data);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    std::vector<std::uint8_t>().swap(bytes);
}

void SecureBytes::AllocateLockedPages()
{
    if (m_size == 0)
        return;
    const std::size_t page = PageSize();
    m_pagesSize = (m_size + page - 1) / page * page;
    m_data = static_cast<std::uint8_t*>(::operator new(m_pagesSize, std::align_val_t(page)));
    std::fill_n(m_data, m_pagesSize, std::uint8_t{0});
    m_locked = mlock(m_data, m_pagesSize) == 0;
    if (!m_locked)
        munlock(m_data, m_pagesSize); // whatever part the refused call did lock
}

SecureBytes::SecureBytes(SecureBytes&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_pagesSize(other.m_pagesSize), m_locked(other.m_locked),
      m_large(std::move(other.m_large))
{
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_pagesSize = 0;
    other.m_locked = false;
}

SecureBytes::~SecureBytes()
{
    if (m_data == nullptr)
        return;
    OPENSSL_cleanse(m_data, m_size);
    if (m_pagesSize == 0)
        return;
    if (m_locked)
        munlock(m_data, m_pagesSize);
    ::operator delete(m_data, std::align_val_t(PageSize()));
}
