#pragma once

#include <optional>
#include <string>
#include <vector>

// sorikai-cli run as a separate process, as a script or a user runs it.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A descriptor handed to the program, holding the given bytes, e.g. for --password-fd.
struct ExtraInput {
    int fd;
    std::string bytes;
};

// Runs without a controlling terminal, so that a password is never asked on one.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "",
              std::optional<ExtraInput> extra = std::nullopt);

// Runs on a terminal of its own and types each answer when a prompt (text ending in ": ")
// shows. Standard input and output are the terminal; out holds all it showed.
CliRun RunCliOnTerminal(const std::vector<std::string>& args, std::vector<std::string> answers);
