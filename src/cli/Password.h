#pragma once

#include "cli/CliOptions.h"

#include <string>
#include <string_view>

// A password as text, in memory kept out of swap and wiped when it goes. Its room is
// made once for the longest password, so decoding into it never moves it.
class Password {
public:
    Password();
    ~Password();
    Password(const Password&) = delete;
    Password& operator=(const Password&) = delete;

    std::u16string_view View() const { return m_text; }
    std::u16string& Text() { return m_text; }

private:
    std::u16string m_text;
};

enum class PasswordFailure { None, NoTerminal, Unreadable, NotUtf8, ContainsNul, TooLong, Mismatch };

// Reads one password: the first line of the descriptor or file without its line break
// (and without a leading UTF-8 mark; trailing spaces are kept, with a warning), or a line
// typed on the terminal with echo off after prompt, also where the descriptor or file is
// a terminal. On a terminal only, a promptAgain asks a second time and both must match.
// Its UTF-8 bytes are the password's bytes, as in the editor; a NUL is refused.
PasswordFailure ReadPassword(const PasswordSource& source, const char* prompt, const char* promptAgain,
                             Password& password);

const char* PasswordFailureMessage(PasswordFailure failure);
