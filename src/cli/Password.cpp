#include "cli/Password.h"

#include "cli/CliMessages.h"
#include "crypto/SecureBytes.h"
#include "process/ProcessHardening.h"
#include "storage/AtomicSave.h"
#include "storage/UniqueFd.h"
#include "text/Utf8Decoding.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxPasswordBytes = 64 * 1024;

// The terminal's settings while echo is off, put back if a signal ends the program.
int g_echoOffTerminal = -1;
struct termios g_savedTerminal {};

void RestoreTerminalAndReraise(int signal)
{
    ::tcsetattr(g_echoOffTerminal, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

enum class LineResult { Ok, Unreadable, TooLong };

// Reads up to a line feed one byte at a time, so that nothing after the line is taken
// from a descriptor that carries more (the text on standard input, say). A carriage
// return before the line feed belongs to the break.
LineResult ReadLine(int fd, SecureBytes& buffer, std::size_t& length)
{
    length = 0;
    for (;;) {
        std::uint8_t byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LineResult::Unreadable;
        if (n == 0 || byte == '\n')
            break;
        if (length == buffer.Size())
            return LineResult::TooLong;
        buffer.Span()[length++] = byte;
    }
    if (length > 0 && buffer.Span()[length - 1] == '\r')
        --length;
    return LineResult::Ok;
}

PasswordFailure DecodeLine(int fd, Password& password)
{
    SecureBytes buffer(kMaxPasswordBytes);
    std::size_t length = 0;
    switch (ReadLine(fd, buffer, length)) {
    case LineResult::Unreadable:
        return PasswordFailure::Unreadable;
    case LineResult::TooLong:
        return PasswordFailure::TooLong;
    case LineResult::Ok:
        break;
    }
    if (!DecodeUtf8Strict(buffer.Span().first(length), password.Text()))
        return PasswordFailure::NotUtf8;
    return PasswordFailure::None;
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)});
}

// Echo goes off before the prompt shows, so that nothing typed after it is echoed or flushed.
PasswordFailure AskTerminal(int terminal, const char* prompt, Password& password)
{
    struct termios quiet {};
    if (::tcgetattr(terminal, &g_savedTerminal) != 0)
        return PasswordFailure::Unreadable;
    quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;

    g_echoOffTerminal = terminal;
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (const int signal : signals)
        std::signal(signal, RestoreTerminalAndReraise);
    ::tcsetattr(terminal, TCSAFLUSH, &quiet);
    WriteText(terminal, prompt);
    const PasswordFailure failure = DecodeLine(terminal, password);
    ::tcsetattr(terminal, TCSANOW, &g_savedTerminal);
    for (const int signal : signals)
        std::signal(signal, SIG_DFL);
    g_echoOffTerminal = -1;
    return failure;
}

PasswordFailure ReadFromTerminal(const char* prompt, const char* promptAgain, Password& password)
{
    UniqueFd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!terminal.Valid())
        return PasswordFailure::NoTerminal;
    PasswordFailure failure = AskTerminal(terminal.Get(), prompt, password);
    if (failure != PasswordFailure::None || !promptAgain)
        return failure;
    Password again;
    failure = AskTerminal(terminal.Get(), promptAgain, again);
    if (failure == PasswordFailure::None && again.View() != password.View())
        return PasswordFailure::Mismatch;
    return failure;
}

} // namespace

Password::Password()
{
    m_text.reserve(kMaxPasswordBytes);
    KeepOutOfSwap(m_text.data(), m_text.capacity() * sizeof(char16_t));
}

Password::~Password()
{
    explicit_bzero(m_text.data(), m_text.capacity() * sizeof(char16_t));
}

PasswordFailure ReadPassword(const PasswordSource& source, const char* prompt, const char* promptAgain,
                             Password& password)
{
    if (source.FromTerminal())
        return ReadFromTerminal(prompt, promptAgain, password);
    if (source.fd)
        return DecodeLine(*source.fd, password);
    // Not refused when not a regular file: a pipe from the shell (<(...)) is the usual case.
    UniqueFd file(::open(source.file->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid())
        return PasswordFailure::Unreadable;
    return DecodeLine(file.Get(), password);
}

const char* PasswordFailureMessage(PasswordFailure failure)
{
    switch (failure) {
    case PasswordFailure::NoTerminal:
        return climsg::kNoTerminal;
    case PasswordFailure::NotUtf8:
        return climsg::kPasswordNotUtf8;
    case PasswordFailure::TooLong:
        return climsg::kPasswordTooLong;
    case PasswordFailure::Mismatch:
        return climsg::kPasswordMismatch;
    case PasswordFailure::Unreadable:
    case PasswordFailure::None:
        break;
    }
    return climsg::kPasswordUnreadable;
}
