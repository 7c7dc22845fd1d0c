// Each program, started as a user starts it and killed with SIGQUIT while it holds a
// password or a note, leaves no core file: a core would hold both.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The core size limit of a running process, as /proc shows it; -1 while unknown.
long CoreLimit(pid_t pid)
{
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.starts_with("Max core file size"))
            return line.find(" 0 ") != std::string::npos ? 0 : 1;
    }
    return -1;
}

// Starts program in folder on a terminal of its own, with every core allowed to it, waits
// until it has set its own limit and ends it with SIGQUIT. Returns the wait status.
int QuitAfterStart(const std::string& folder, const std::vector<std::string>& args)
{
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const rlimit anyCore{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &anyCore);
        ::signal(SIGQUIT, SIG_DFL);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (CoreLimit(pid) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into its prompt or window
    ::kill(pid, SIGQUIT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    return status;
}

void ExpectNoCore(const std::vector<std::string>& args)
{
    TempFolder folder;
    WriteFile(folder / "note.enc", std::string(100, 'n'));
    const int status = QuitAfterStart(folder.Path(), args);
    ASSERT_TRUE(WIFSIGNALED(status)) << args[0] << " status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(status)) << args[0];
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"note.enc"});
}

TEST(ProgramStart, TheCliAskingForAPasswordDumpsNoCore)
{
    ExpectNoCore({SORIKAI_CLI, "decrypt", "note.enc"});
}

#ifdef SORIKAI_EDITOR
TEST(ProgramStart, TheEditorDumpsNoCore)
{
    ExpectNoCore({SORIKAI_EDITOR});
}
#endif

} // namespace
