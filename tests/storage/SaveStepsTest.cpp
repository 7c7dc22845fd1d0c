#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace {

bool StraceRuns()
{
    return std::system("strace -V >/dev/null 2>&1") == 0;
}

// Saves text into note by the probe under strace with options; the probe's exit status.
int SaveUnderStrace(const std::string& options, const std::string& note, const std::string& text)
{
    const std::string command = "strace " + options + " '" SORIKAI_SAVE_PROBE "' '" + note + "' '" + text
        + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

// Watches a save with strace: the temporary file is made private, written and synced, given
// the note's mode and renamed, and the folder is synced after it, so the new name survives a
// power cut and no one else could read the file before its data was on disk.
TEST(SaveSteps, TheFileIsPrivateUntilSyncedThenRenamedAndTheFolderIsSyncedAfter)
{
    if (!StraceRuns())
        GTEST_SKIP() << "strace is not installed";
    TempFolder folder;
    const std::string note = folder / "note.enc";
    WriteFile(note, "old", 0640);
    const std::string log = folder / "strace.log";
    if (SaveUnderStrace("-y -e trace=openat,write,fchmod,fsync,rename,renameat,renameat2 -o '" + log + "'", note, "new")
            != 0
        && ReadFile(note) == "old")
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
    const std::vector<std::string> expected{"create:0600", "write",           "fsync:" + folder.Path(),
                                            "fchmod:0640", "rename:note.enc", "fsync:folder"};
    EXPECT_EQ(calls, expected) << ReadFile(log);
}

// A save killed while its data goes to disk, the longest wait of a save, leaves the old
// note as it was and no temporary that others may read: none where the file system makes
// unnamed files, else a private one (its name is then known, through a failed look at
// /proc, as on file systems without unnamed files).
TEST(SaveSteps, ASaveKilledWhileSyncingLeavesNothingReadableByOthers)
{
    if (!StraceRuns())
        GTEST_SKIP() << "strace is not installed";
    for (const bool bNamedTemporary : {false, true}) {
        SCOPED_TRACE(bNamedTemporary ? "named temporary" : "unnamed temporary");
        TempFolder folder;
        const std::string note = folder / "note.txt";
        WriteFile(note, "old", 0644);
        const std::string options = std::string("-o /dev/null -e inject=fsync:signal=SIGKILL")
            + (bNamedTemporary ? " -e inject=access:error=EACCES" : "");
        if (SaveUnderStrace(options, note, "the whole new note") == 0)
            GTEST_SKIP() << "strace cannot stop a save here";
        EXPECT_EQ(ReadFile(note), "old");
        const std::vector<std::string> names = NamesIn(folder.Path());
        if (!bNamedTemporary) {
            EXPECT_EQ(names, std::vector<std::string>{"note.txt"});
            continue;
        }
        ASSERT_EQ(names.size(), 2u);
        const std::string left = folder / names[0];
        ASSERT_TRUE(names[0].starts_with(".note.txt.sorikai-")) << names[0];
        struct stat info {};
        ASSERT_EQ(::stat(left.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_EQ(ReadFile(left), "the whole new note");
    }
}

} // namespace
