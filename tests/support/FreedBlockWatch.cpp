#include "FreedBlockWatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kHeader = 16;

struct Watch {
    bool on = false;
    std::vector<std::string_view> markers;
    std::size_t freedHoldingSecret = 0;
    std::size_t largestAllocation = 0;
};
Watch g_watch;

bool HoldsSecret(const void* block, std::size_t bytes)
{
    const std::string_view contents(static_cast<const char*>(block), bytes);
    return std::any_of(g_watch.markers.begin(), g_watch.markers.end(),
                       [&](std::string_view marker) { return contents.find(marker) != std::string_view::npos; });
}

void* Allocate(std::size_t bytes)
{
    auto* base = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
    if (!base)
        throw std::bad_alloc();
    std::memcpy(base, &bytes, sizeof bytes);
    if (g_watch.on)
        g_watch.largestAllocation = std::max(g_watch.largestAllocation, bytes);
    return base + kHeader;
}

void Free(void* block) noexcept
{
    if (!block)
        return;
    auto* base = static_cast<unsigned char*>(block) - kHeader;
    std::size_t bytes;
    std::memcpy(&bytes, base, sizeof bytes);
    if (g_watch.on && HoldsSecret(block, bytes))
        ++g_watch.freedHoldingSecret;
    std::free(base);
}

} // namespace

void* operator new(std::size_t bytes)
{
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes)
{
    return Allocate(bytes);
}
void operator delete(void* block) noexcept
{
    Free(block);
}
void operator delete[](void* block) noexcept
{
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Free(block);
}

FreedBlockWatch::FreedBlockWatch(std::vector<std::string_view> markers)
{
    // The markers' own vector is allocated before the watch starts and freed after it ends.
    g_watch.markers = std::move(markers);
    g_watch.freedHoldingSecret = 0;
    g_watch.largestAllocation = 0;
    g_watch.on = true;
}

FreedBlockWatch::~FreedBlockWatch()
{
    g_watch.on = false;
    g_watch.markers.clear();
}

std::size_t FreedBlockWatch::FreedHoldingSecret() const
{
    return g_watch.freedHoldingSecret;
}

std::size_t FreedBlockWatch::LargestAllocation() const
{
    return g_watch.largestAllocation;
}
