#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Command { Help, Version, Decrypt, Encrypt, Passwd, Convert, Verify };

// Where a password comes from: the terminal unless a descriptor or a file is named.
struct PasswordSource {
    std::optional<int> fd;
    std::optional<std::string> file;
    bool FromTerminal() const { return !fd && !file; }
};

// How encrypt reads its text: as the editor does, or in the encoding named.
enum class InputEncoding { Detect, Utf8, Cp932 };

struct CliOptions {
    Command command = Command::Help;
    std::vector<std::string> files;
    std::optional<std::string> output; // "-" is standard output, asked for explicitly
    bool force = false;
    PasswordSource password;
    PasswordSource newPassword;                     // passwd only
    bool allowEmptyPassword = false;                // encrypt and passwd
    bool lossy = false;                             // encrypt: input whose decoding loses bytes is taken
    InputEncoding encoding = InputEncoding::Detect; // encrypt
};

// Parses the arguments after the program's name. On a usage error returns nullopt and
// sets error to the message.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error);
