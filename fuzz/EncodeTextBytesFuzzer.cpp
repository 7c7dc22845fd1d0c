#include <cstddef>
#include <cstdint>

#include "FuzzText.h"
#include "text/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = ToCodeUnits({data, size});
    std::u16string decoded;
    Require(DecodeTextBytes(EncodeTextBytes(text), decoded), "encoded text decodes");
    Require(decoded == WithoutUnpairedSurrogates(text), "only unpaired surrogates change");
    return 0;
}
