#include "CryptoInput.h"

#include <algorithm>

#include "FuzzText.h"

CryptoInput SplitCryptoInput(std::span<const std::uint8_t> data)
{
    CryptoInput input;
    if (data.empty())
        return input;
    input.bSealed = (data[0] & 0x80) != 0;
    const std::size_t passwordBytes = std::min<std::size_t>(2 * (data[0] & 0x3F), data.size() - 1);
    input.password = ToCodeUnits(data.subspan(1, passwordBytes));
    input.rest = data.subspan(1 + passwordBytes);
    return input;
}
