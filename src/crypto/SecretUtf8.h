#pragma once

#include <optional>
#include <string_view>

#include "crypto/SecureBytes.h"

// A password or a note's text as lenient UTF-8 (U+FFFD for an unpaired
// surrogate, no terminator), held in a buffer that is wiped when released.
// Empty when the text cannot be converted.
std::optional<SecureBytes> EncodeSecretUtf8(std::u16string_view text);
