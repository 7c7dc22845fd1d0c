#pragma once

#include <cstddef>
#include <string>

// Grows text by up to `room` units that write(destination) fills, returning how many it
// wrote. Where the library offers it, the new room is not zero-filled first: a decoder
// writes every unit it keeps, and on a long file the fill alone costs a third of the time.
template <typename Write> void AppendWritten(std::u16string& text, std::size_t room, Write write)
{
    const std::size_t size = text.size();
#if defined(__cpp_lib_string_resize_and_overwrite)
    text.resize_and_overwrite(size + room, [&](char16_t* data, std::size_t) { return size + write(data + size); });
#else
    text.resize(size + room);
    text.resize(size + write(text.data() + size));
#endif
}
