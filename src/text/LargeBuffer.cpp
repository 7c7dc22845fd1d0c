#include "text/LargeBuffer.h"

#include <string.h>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;

// Only the whole huge pages inside an allocation, before anything touches them.
void AdviseHugePages(const void* data, std::size_t size)
{
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

void SizeLargeBuffer(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    bytes.reserve(size);
    if (bytes.empty())
        AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(size);
}

void ReserveLargeText(std::u16string& text, std::size_t units)
{
    text.reserve(units);
    if (text.empty())
        AdviseHugePages(text.data(), text.capacity() * sizeof(char16_t));
}

void WipeAndRelease(std::vector<std::uint8_t>& bytes)
{
    if (!bytes.empty())
        explicit_bzero(bytes.data(), bytes.size());
    std::vector<std::uint8_t>().swap(bytes);
}

void WipeAndClear(std::u16string& text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    text.clear();
}
