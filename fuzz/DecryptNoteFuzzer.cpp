#include <cstddef>
#include <cstdint>

#include "ContainerSealing.h"
#include "CryptoInput.h"
#include "FuzzText.h"
#include "crypto/NoteContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CryptoInput input = SplitCryptoInput({data, size});
    const NoteCryptoParams params{kFuzzIterations, DrawSystemRandomBytes};
    std::u16string text = u"keep";

    if (!input.bSealed) {
        if (!DecryptNoteWith(params, input.rest, input.password, text))
            Require(text == u"keep", "a failed decryption leaves the text alone");
        return 0;
    }

    // Sealed under the right password: only the plaintext's form decides.
    const std::vector<std::uint8_t> container = SealNoteBytes(input.rest, LenientUtf8(input.password), kFuzzIterations);
    std::u16string expected;
    const bool bWellFormed = ReadWellFormedUtf8(input.rest, expected);
    const bool bDecrypted = DecryptNoteWith(params, container, input.password, text);
    Require(bDecrypted == bWellFormed, "exactly well-formed UTF-8 plaintexts decrypt");
    Require(text == (bDecrypted ? expected : u"keep"), "the text is the plaintext's, or left alone");
    return 0;
}
