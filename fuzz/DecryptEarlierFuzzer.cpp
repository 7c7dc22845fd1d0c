#include <cstddef>
#include <cstdint>

#include "ContainerSealing.h"
#include "CryptoInput.h"
#include "FuzzText.h"
#include "crypto/EarlierContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CryptoInput input = SplitCryptoInput({data, size});
    std::u16string text = u"keep";

    if (!input.bSealed) {
        const EarlierContainerStatus status = DecryptEarlierContainerWith(kFuzzIterations, input.rest, input.password,
                                                                          text);
        Require(status == EarlierContainerStatus::Ok ? !text.empty() : text == u"keep",
                "the text is written exactly on success, never empty");
        return 0;
    }

    // Sealed under the right password: any non-empty plaintext reads, leniently.
    const std::vector<std::uint8_t> file = SealEarlierBytes(input.rest, LenientUtf8(input.password), kFuzzIterations);
    const EarlierContainerStatus status = DecryptEarlierContainerWith(kFuzzIterations, file, input.password, text);
    if (input.rest.empty()) {
        Require(status == EarlierContainerStatus::PlaintextUnreadable && text == u"keep",
                "an empty plaintext is unreadable");
        return 0;
    }
    Require(status == EarlierContainerStatus::Ok, "a sealed non-empty plaintext decrypts");
    Require(text == ReadLenientUtf8(input.rest), "the plaintext reads as the lenient decoder reads it");
    return 0;
}
