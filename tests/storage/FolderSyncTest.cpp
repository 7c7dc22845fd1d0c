#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

// Watches a save with strace: the temporary file is synced before the rename, and the
// folder after it, so the new name survives a power cut.
TEST(FolderSync, TheFileIsSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string note = folder / "note.enc";
    WriteFile(note, "old", 0600);
    const std::string log = folder / "strace.log";
    const std::string command = "strace -y -e trace=fsync,rename,renameat,renameat2 -o '" + log + "' '" SORIKAI_SAVE_PROBE "' '" + note
        + "' new >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && ReadFile(note) == "old")
        GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(ReadFile(note), "new");

    // Each call as "fsync:<path>" or "rename:<to>", in order.
    std::vector<std::string> calls;
    std::istringstream lines(ReadFile(log));
    const std::regex fsync(R"re(^fsync\(\d+<([^>]*)>\)\s*= 0)re");
    const std::regex rename(R"re(^rename\w*\(.*"([^"]*)"(, \w+)?\)\s*= 0)re");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, fsync))
            calls.push_back("fsync:" + match[1].str());
        else if (std::regex_search(line, match, rename))
            calls.push_back("rename:" + match[1].str());
    }
    ASSERT_EQ(calls.size(), 3u) << ReadFile(log);
    EXPECT_TRUE(calls[0].starts_with("fsync:" + folder.Path() + "/.note.enc.")) << calls[0];
    EXPECT_EQ(calls[1], "rename:" + note);
    EXPECT_EQ(calls[2], "fsync:" + folder.Path());
}

} // namespace
