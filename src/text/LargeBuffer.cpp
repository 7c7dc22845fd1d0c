#include "text/LargeBuffer.h"

#include <string.h>
#include <sys/mman.h>

namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;

} // namespace

void SizeLargeBuffer(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    bytes.reserve(size);
    // Only the whole huge pages inside the allocation, before anything touches them.
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes.capacity()) & ~(kHugePage - 1);
    if (bytes.empty() && last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    bytes.resize(size);
}

void WipeAndRelease(std::vector<std::uint8_t>& bytes)
{
    if (!bytes.empty())
        explicit_bzero(bytes.data(), bytes.size());
    std::vector<std::uint8_t>().swap(bytes);
}
