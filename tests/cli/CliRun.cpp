#include "CliRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void Exec(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(SORIKAI_CLI)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(SORIKAI_CLI, argv.data());
    ::_exit(127);
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Feeds input and collects both outputs at once, so that neither side waits on a full pipe.
// meanwhile, when given, runs once out holds at least its bytes; the program waits on the full
// pipe while it runs.
void Pump(int inFd, const std::string& input, int outFd, std::string& out, int errFd, std::string& err,
          const Meanwhile* meanwhile = nullptr)
{
    bool ran = false;
    std::size_t written = 0;
    if (input.empty())
        ::close(inFd), inFd = -1;
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (::poll(fds, 3, 30000) <= 0)
            break;
        if (inFd >= 0 && fds[0].revents) {
            const ssize_t n = ::write(inFd, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
            if (n < 0 || written == input.size())
                ::close(inFd), inFd = -1;
        }
        for (auto [index, fd, text] : {std::tuple{1, &outFd, &out}, std::tuple{2, &errFd, &err}}) {
            if (*fd < 0 || !fds[index].revents)
                continue;
            char buffer[65536];
            const ssize_t n = ::read(*fd, buffer, sizeof buffer);
            if (n <= 0)
                ::close(*fd), *fd = -1;
            else
                text->append(buffer, static_cast<std::size_t>(n));
        }
        if (meanwhile && !ran && out.size() >= meanwhile->afterOutput) {
            ran = true;
            meanwhile->run();
        }
    }
    if (inFd >= 0)
        ::close(inFd);
}

CliRun RunCliWith(const std::vector<std::string>& args, const std::string& input, std::optional<ExtraInput> extra,
                  const Meanwhile* meanwhile)
{
    int in[2], out[2], err[2], more[2] = {-1, -1};
    EXPECT_EQ(::pipe2(in, O_CLOEXEC) | ::pipe2(out, O_CLOEXEC) | ::pipe2(err, O_CLOEXEC), 0);
    if (extra) {
        EXPECT_EQ(::pipe2(more, O_CLOEXEC), 0);
        EXPECT_EQ(::write(more[1], extra->bytes.data(), extra->bytes.size()),
                  static_cast<ssize_t>(extra->bytes.size()));
        ::close(more[1]);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (extra)
            ::dup2(more[0], extra->fd);
        Exec(args);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (extra)
        ::close(more[0]);
    CliRun run;
    Pump(in[1], input, out[0], run.out, err[0], run.err, meanwhile);
    run.exitCode = ExitCodeOf(pid);
    return run;
}

} // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::string& input, std::optional<ExtraInput> extra)
{
    return RunCliWith(args, input, std::move(extra), nullptr);
}

CliRun RunCli(const std::vector<std::string>& args, const Meanwhile& meanwhile)
{
    return RunCliWith(args, "", std::nullopt, &meanwhile);
}

CliRun RunCliOnTerminal(const std::vector<std::string>& args, std::vector<std::string> answers)
{
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0)
        Exec(args);
    CliRun run;
    std::deque<std::string> pending(answers.begin(), answers.end());
    for (;;) {
        pollfd fd{terminal, POLLIN, 0};
        if (::poll(&fd, 1, 30000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break; // the program ended and closed the terminal
        run.out.append(buffer, static_cast<std::size_t>(n));
        if (!pending.empty() && run.out.ends_with(": ")) {
            const std::string line = pending.front() + "\n";
            pending.pop_front();
            EXPECT_EQ(::write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        }
    }
    ::close(terminal);
    run.exitCode = ExitCodeOf(pid);
    return run;
}

ShellOnTerminal::ShellOnTerminal()
{
    m_pid = ::forkpty(&m_terminal, nullptr, nullptr, nullptr);
    if (m_pid == 0) {
        // No start-up files, no history written, a plain prompt.
        char* const argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                              const_cast<char*>("-i"), nullptr};
        char* const env[] = {const_cast<char*>("PS1=$ "), const_cast<char*>("HISTFILE="),
                             const_cast<char*>("TERM=dumb"), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
        ::execve("/bin/bash", argv, env);
        ::_exit(127);
    }
}

ShellOnTerminal::~ShellOnTerminal()
{
    Type("\nexit\n");
    while (WaitFor("\x01never\x01", 5000)) {}
    ::close(m_terminal);
    ExitCodeOf(m_pid);
}

void ShellOnTerminal::Type(const std::string& keys)
{
    EXPECT_EQ(::write(m_terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool ShellOnTerminal::WaitFor(const std::string& text, int timeoutMs)
{
    for (;;) {
        if (const std::size_t at = m_shown.find(text, m_seen); at != std::string::npos) {
            m_seen = at + text.size();
            return true;
        }
        pollfd fd{m_terminal, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(m_terminal, buffer, sizeof buffer);
        if (n <= 0)
            return false; // the shell ended
        m_shown.append(buffer, static_cast<std::size_t>(n));
    }
}
