#pragma once

#include "cli/CliOptions.h"

#include <cstdint>
#include <vector>

enum class TextInputFailure {
    None,
    Lossy,      // reading the bytes would lose some of them
    Unreadable, // no decoder gave any text
};

struct TextInputResult {
    TextInputFailure failure = TextInputFailure::None;
    bool readAsCp932 = false;
};

// Replaces the bytes of a text file with the UTF-8 form of its text. Detect reads them as
// the editor does (UTF-8 after a mark, strict UTF-8, else code page 932). Reading is lossy
// when the text, written back in the encoding it was read in, would not give the same
// bytes: ill-formed UTF-8, or bytes that code page 932 does not define. Lossy input is
// refused, bytes unchanged, unless allowLossy; then such bytes become U+FFFD, and Detect
// keeps UTF-8 for text that is mostly UTF-8 (a stray byte does not make it code page 932).
// Every buffer given up on the way is wiped.
TextInputResult TextInputToUtf8(std::vector<std::uint8_t>& bytes, InputEncoding encoding, bool allowLossy);
