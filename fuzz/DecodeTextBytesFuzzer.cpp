#include <cstddef>
#include <cstdint>

#include "FuzzText.h"
#include "text/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    if (!DecodeTextBytes({data, size}, text)) {
        Require(text.empty(), "an undecoded buffer leaves no text");
        return 0;
    }
    if (WithoutUnpairedSurrogates(text) != text)
        return 0;
    std::u16string again = u"stale";
    Require(DecodeTextBytes(EncodeTextBytes(text), again), "saved text decodes");
    Require(again == text, "saved text reads back unchanged");
    return 0;
}
