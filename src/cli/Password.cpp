#include "cli/Password.h"

#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "crypto/SecureBytes.h"
#include "process/ProcessHardening.h"
#include "storage/AtomicSave.h"
#include "storage/UniqueFd.h"
#include "text/Utf8Decoding.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxPasswordBytes = 64 * 1024;

// The terminal's settings while echo is off, put back if a signal ends or stops the program.
int g_echoOffTerminal = -1;
struct termios g_savedTerminal {};
struct termios g_quietTerminal {};
const char* g_prompt = nullptr;
volatile sig_atomic_t g_stopping = 0;

void RestoreTerminalAndReraise(int signal)
{
    ::tcsetattr(g_echoOffTerminal, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo goes off again, and the prompt shows again, only once the program is in the
// foreground: in the background the read stops it, and the next continue comes here again.
// What was typed before the stop is dropped, as the prompt starts afresh.
void QuietenAgain()
{
    if (::tcgetpgrp(g_echoOffTerminal) != ::getpgrp())
        return;
    ::tcsetattr(g_echoOffTerminal, TCSAFLUSH, &g_quietTerminal);
    // As WritePrompt: a terminal open for reading only shows it on standard error.
    if (::write(g_echoOffTerminal, g_prompt, std::strlen(g_prompt)) < 0)
        (void)!::write(STDERR_FILENO, g_prompt, std::strlen(g_prompt));
}

// The shell gets its terminal back as it was while the program is stopped. Where the stop is
// not carried out (an orphaned process group), the program goes on asking as before.
void RestoreTerminalAndStop(int)
{
    const int savedErrno = errno;
    g_stopping = 1;
    ::tcsetattr(g_echoOffTerminal, TCSANOW, &g_savedTerminal);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    std::signal(SIGTSTP, RestoreTerminalAndStop);
    g_stopping = 0;
    QuietenAgain();
    errno = savedErrno;
}

// Continued after a stop that could not be caught (SIGSTOP, or SIGTTIN in the background),
// the shell may have turned echo on again meanwhile.
void QuietenAfterContinue(int)
{
    const int savedErrno = errno;
    if (!g_stopping)
        QuietenAgain();
    errno = savedErrno;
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
    case LineResult::Unreadable: return PasswordFailure::Unreadable;
    case LineResult::TooLong: return PasswordFailure::TooLong;
    case LineResult::Ok: break;
    }
    std::span<const std::uint8_t> line = buffer.Span().first(length);
    // Editors that save a password file as UTF-8 with a mark put it first; it is no part
    // of the password.
    if (line.size() >= 3 && line[0] == 0xEF && line[1] == 0xBB && line[2] == 0xBF)
        line = line.subspan(3);
    // A NUL would end the password in programs that take it as a C string.
    if (std::find(line.begin(), line.end(), 0) != line.end())
        return PasswordFailure::ContainsNul;
    if (!DecodeUtf8Strict(line, password.Text()))
        return PasswordFailure::NotUtf8;
    return PasswordFailure::None;
}

// A descriptor open for reading only (a terminal named as a file) shows the prompt on
// standard error instead.
void WritePrompt(int fd, const char* text)
{
    const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
    if (!WriteAll(fd, bytes).Saved())
        WriteAll(STDERR_FILENO, bytes);
}

// Kept as typed, since they may be meant; but a file written by hand often has them unawares.
void WarnOfTrailingSpace(std::u16string_view password)
{
    if (!password.empty() && (password.back() == u' ' || password.back() == u'\t' || password.back() == u'\u3000'))
        Complain(climsg::kPasswordTrailingSpace);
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

    g_quietTerminal = quiet;
    g_prompt = prompt;
    g_echoOffTerminal = terminal;
    const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (const int signal : endingSignals)
        std::signal(signal, RestoreTerminalAndReraise);
    std::signal(SIGTSTP, RestoreTerminalAndStop);
    std::signal(SIGCONT, QuietenAfterContinue);
    ::tcsetattr(terminal, TCSAFLUSH, &quiet);
    WritePrompt(terminal, prompt);
    const PasswordFailure failure = DecodeLine(terminal, password);
    for (const int signal : {SIGTSTP, SIGCONT})
        std::signal(signal, SIG_DFL);
    ::tcsetattr(terminal, TCSANOW, &g_savedTerminal);
    for (const int signal : endingSignals)
        std::signal(signal, SIG_DFL);
    g_echoOffTerminal = -1;
    return failure;
}

PasswordFailure AskTerminalTwice(int terminal, const char* prompt, const char* promptAgain, Password& password)
{
    PasswordFailure failure = AskTerminal(terminal, prompt, password);
    if (failure != PasswordFailure::None || !promptAgain)
        return failure;
    Password again;
    failure = AskTerminal(terminal, promptAgain, again);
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
    UniqueFd opened;
    if (source.FromTerminal()) {
        opened.Reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!opened.Valid())
            return PasswordFailure::NoTerminal;
    } else if (source.file) {
        // Not refused when not a regular file: a pipe from the shell (<(...)) is the usual case.
        opened.Reset(::open(source.file->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
        if (!opened.Valid())
            return PasswordFailure::Unreadable;
    }
    const int fd = source.fd ? *source.fd : opened.Get();
    // A terminal named as the source is asked as the terminal is, echo off.
    if (::isatty(fd))
        return AskTerminalTwice(fd, prompt, promptAgain, password);
    const PasswordFailure failure = DecodeLine(fd, password);
    if (failure == PasswordFailure::None)
        WarnOfTrailingSpace(password.View());
    return failure;
}

const char* PasswordFailureMessage(PasswordFailure failure)
{
    switch (failure) {
    case PasswordFailure::NoTerminal: return climsg::kNoTerminal;
    case PasswordFailure::NotUtf8: return climsg::kPasswordNotUtf8;
    case PasswordFailure::TooLong: return climsg::kPasswordTooLong;
    case PasswordFailure::Mismatch: return climsg::kPasswordMismatch;
    case PasswordFailure::ContainsNul: return climsg::kPasswordContainsNul;
    case PasswordFailure::Unreadable:
    case PasswordFailure::None: break;
    }
    return climsg::kPasswordUnreadable;
}
