#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Sizes an empty byte buffer for a whole file or note. A large one is first advised onto
// transparent huge pages where the system offers them: faulting in 100 MB page by page
// costs more than the cipher does on some machines (virtual ones above all).
void SizeLargeBuffer(std::vector<std::uint8_t>& bytes, std::size_t size);

// Overwrites a buffer that may hold a note's text and frees its memory.
void WipeAndRelease(std::vector<std::uint8_t>& bytes);
