#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

// Watches a save with strace: the temporary file is made private, written, given the
// note's mode and synced before the rename, and the folder is synced after it, so the new
// name survives a power cut and no one else could read the file before it took the name.
TEST(FolderSync, TheFileIsPrivateUntilSyncedAndRenamedAndTheFolderIsSyncedAfter)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string note = folder / "note.enc";
    WriteFile(note, "old", 0640);
    const std::string log = folder / "strace.log";
    const std::string command = "strace -y -e trace=openat,write,fchmod,fsync,rename,renameat,renameat2 -o '" + log
        + "' '" SORIKAI_SAVE_PROBE "' '" + note + "' new >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && ReadFile(note) == "old")
        GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(ReadFile(note), "new");

    // Each step as "create:<mode>", "write", "fchmod:<mode>", "fsync:<which>" or "rename:<to>".
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(log));
    const std::regex create(R"re(^openat\(.*(O_TMPFILE|O_CREAT).*, (0\d+)\)\s*= \d+)re");
    // Writes into the folder only: a sanitizer's runtime may write elsewhere at exit.
    const std::regex write("^write\\(\\d+<" + folder.Path());
    const std::regex fchmod(R"re(^fchmod\(\d+<[^,]*, (0\d+)\)\s*= 0)re");
    const std::regex fsync(R"re(^fsync\(\d+<([^>]*)>(\(deleted\))?\)\s*= 0)re");
    const std::regex rename(R"re(^rename\w*\(.*"([^"/]*)"(, \w+)?\)\s*= 0)re");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, create))
            calls.push_back("create:" + match[2].str());
        else if (std::regex_search(line, match, write) && (calls.empty() || calls.back() != "write"))
            calls.push_back("write");
        else if (std::regex_search(line, match, fchmod))
            calls.push_back("fchmod:" + match[1].str());
        else if (std::regex_search(line, match, fsync))
            calls.push_back(match[1].str() == folder.Path()
                                ? "fsync:folder"
                                : "fsync:" + match[1].str().substr(0, folder.Path().size()));
        else if (std::regex_search(line, match, rename))
            calls.push_back("rename:" + match[1].str());
    }
    const std::vector<std::string> expected{"create:0600",     "write",       "fchmod:0640", "fsync:" + folder.Path(),
                                            "rename:note.enc", "fsync:folder"};
    EXPECT_EQ(calls, expected) << ReadFile(log);
}

} // namespace
