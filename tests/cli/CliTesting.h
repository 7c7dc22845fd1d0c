#pragma once

#include "CliRun.h"
#include "TempFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline const std::string kPassword = "パスワード\xF0\x9F\x94\x91"; // with U+1F511

// A folder with a password file "pw" holding kPassword and a line break.
struct CliFolder : TempFolder {
    CliFolder();
    std::string passwordFile = (*this) / "pw";
};

// encrypt of bytes written to the folder's in.txt (into in.txt.enc), under the folder's password
// and with the options given.
CliRun EncryptFileIn(const CliFolder& folder, const std::string& bytes, const std::vector<std::string>& options);

// The UTF-8 form of a text, as the editor encrypts it.
std::string Utf8(std::u16string_view text);
std::u16string FromUtf8(const std::string& bytes);
