#include "crypto/EarlierContainer.h"

#include <algorithm>

#include "crypto/EarlierContainerStream.h"
#include "text/LargeBuffer.h"

EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text)
{
    return DecryptEarlierContainerWith(kEarlierKeyIterations, file, password, text);
}

EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text)
{
    const auto read = [file](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > file.size() || into.size() > file.size() - offset)
            return false;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return true;
    };
    const EarlierContainerReading reading(iterations, file.size(), read, password);
    // A text has no more units than its UTF-8 has bytes: the pieces are appended in place.
    std::u16string decoded;
    ReserveLargeText(decoded, file.size());
    const EarlierContainerStatus status = reading.Pass([&](std::u16string_view piece) {
        decoded.append(piece);
        return true;
    });
    if (status != EarlierContainerStatus::Ok) {
        WipeAndClear(decoded);
        return status;
    }
    text.swap(decoded);
    return EarlierContainerStatus::Ok;
}
