#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Sizes an empty byte buffer for a whole file or note. A large one is first advised onto
// transparent huge pages where the system offers them: faulting in 100 MB page by page
// costs more than the cipher does on some machines (virtual ones above all).
void SizeLargeBuffer(std::vector<std::uint8_t>& bytes, std::size_t size);

// Gives an empty text the capacity for units, on huge pages in the same way. Only the units
// later written are faulted in.
void ReserveLargeText(std::u16string& text, std::size_t units);

// Overwrites a buffer that may hold a note's text and frees its memory.
void WipeAndRelease(std::vector<std::uint8_t>& bytes);

// Overwrites a text and empties it; its memory stays, for a decoder to start again in.
void WipeAndClear(std::u16string& text);
