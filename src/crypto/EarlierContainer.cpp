#include "crypto/EarlierContainer.h"

#include "crypto/EarlierContainerStream.h"

EarlierContainerStatus DecryptEarlierContainer(std::span<const std::uint8_t> file, std::u16string_view password,
                                               std::u16string& text)
{
    return DecryptEarlierContainerWith(kEarlierKeyIterations, file, password, text);
}

EarlierContainerStatus DecryptEarlierContainerWith(std::uint32_t iterations, std::span<const std::uint8_t> file,
                                                   std::u16string_view password, std::u16string& text)
{
    return EarlierContainerReading(iterations, file.size(), ReaderOfBytes(file), password).DecodeInto(text);
}
