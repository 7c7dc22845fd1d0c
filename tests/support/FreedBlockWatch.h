#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A test program that compiles FreedBlockWatch.cpp replaces the allocation functions with ones
// that keep each block's size in front of it, so that a block can be searched when it is freed:
// code that handles a note must never give back memory that still holds its text.

// Watches the blocks allocated and freed while it lives, for any of the markers (as bytes: the
// UTF-8 or UTF-16 form of a secret).
class FreedBlockWatch {
public:
    explicit FreedBlockWatch(std::vector<std::string_view> markers);
    ~FreedBlockWatch();
    FreedBlockWatch(const FreedBlockWatch&) = delete;
    FreedBlockWatch& operator=(const FreedBlockWatch&) = delete;

    std::size_t FreedHoldingSecret() const;
    std::size_t LargestAllocation() const;
};

// The bytes of UTF-16 units, for a marker.
inline std::string_view UnitBytes(std::u16string_view units)
{
    return {reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t)};
}
