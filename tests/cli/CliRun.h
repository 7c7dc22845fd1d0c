#pragma once

#include <functional>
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

// Something done while the program runs, once its standard output has shown afterOutput bytes.
struct Meanwhile {
    std::size_t afterOutput = 0;
    std::function<void()> run;
};
CliRun RunCli(const std::vector<std::string>& args, const Meanwhile& meanwhile);

// Runs on a terminal of its own and types each answer when a prompt (text ending in ": ")
// shows. Standard input and output are the terminal; out holds all it showed.
CliRun RunCliOnTerminal(const std::vector<std::string>& args, std::vector<std::string> answers);

// An interactive shell with job control on a terminal of its own, typed into as a user
// types: for what a stop (Ctrl+Z) and fg do to the program.
class ShellOnTerminal {
public:
    ShellOnTerminal();
    ~ShellOnTerminal(); // exits the shell
    ShellOnTerminal(const ShellOnTerminal&) = delete;
    ShellOnTerminal& operator=(const ShellOnTerminal&) = delete;

    void Type(const std::string& keys);
    // Reads what the terminal shows until text appears after everything waited for before,
    // or until the timeout; false when it did not appear.
    bool WaitFor(const std::string& text, int timeoutMs = 30000);
    // All the terminal showed.
    const std::string& Shown() const { return m_shown; }

private:
    int m_terminal = -1;
    int m_pid = -1;
    std::string m_shown;
    std::size_t m_seen = 0;
};
