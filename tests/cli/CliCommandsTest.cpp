#include "CliTesting.h"

#include "messages/NoteMessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A folder with memo.txt and its note memo.txt.enc under kPassword.
struct NoteFolder : CliFolder {
    NoteFolder()
    {
        WriteFile((*this) / "memo.txt", "メモ\r\n");
        EXPECT_EQ(RunCli({"encrypt", "--password-file", passwordFile, (*this) / "memo.txt"}).exitCode, 0);
        note = (*this) / "memo.txt.enc";
        WriteFile((*this) / "wrong", "違う\n");
    }
    std::string note;
};

std::string Damaged(std::string note, std::size_t at)
{
    note[at] = static_cast<char>(note[at] ^ 1);
    return note;
}

TEST(CliCommands, AWrongPasswordAndADamagedNoteFailAlikeAndWriteNothing)
{
    NoteFolder folder;
    const std::string note = ReadFile(folder.note);
    WriteFile(folder / "tag.enc", Damaged(note, note.size() - 1));
    WriteFile(folder / "salt.enc", Damaged(note, 0));
    WriteFile(folder / "short.enc", note.substr(0, 43));

    struct Case {
        std::string password;
        std::string note;
    };
    for (const Case& c :
         {Case{folder / "wrong", folder.note}, Case{folder.passwordFile, folder / "tag.enc"},
          Case{folder.passwordFile, folder / "salt.enc"}, Case{folder.passwordFile, folder / "short.enc"}}) {
        const CliRun run = RunCli({"decrypt", "--password-file", c.password, "-o", folder / "out.txt", c.note});
        EXPECT_EQ(run.exitCode, 1) << c.note;
        EXPECT_EQ(run.err, std::string("sorikai-cli: ") + msg::kDecryptFailed + "\n");
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
    }
}

TEST(CliCommands, FilesThatCannotBeReadOrWrittenExitWith3AndSayWhy)
{
    NoteFolder folder;
    ::mkfifo((folder / "fifo.enc").c_str(), 0600);
    ::mkdir((folder / "folder.txt").c_str(), 0700);
    WriteFile(folder / "stray.txt", "メモ\xFF");
    const std::string pw = folder.passwordFile;
    const std::string missing = std::strerror(ENOENT);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said; // each in the message
    };
    const std::vector<Case> cases{
        {{"decrypt", "--password-file", pw, folder / "missing.enc"},
         {folder / "missing.enc: ", msg::kEncryptedOpenFailed, missing}},
        {{"decrypt", "--password-file", pw, folder / "fifo.enc"}, {folder / "fifo.enc: ", msg::kNotRegularFile}},
        {{"encrypt", "--password-file", pw, folder / "missing.txt"}, {folder / "missing.txt: ", msg::kOpenFailed}},
        {{"decrypt", "--password-file", pw, "-o", folder / "no/such/folder.txt", folder.note},
         {folder / "no/such/folder.txt\n", msg::kNoFolder, msg::kSaveFailed}},
        {{"decrypt", "--password-file", pw, "-f", "-o", folder / "folder.txt", folder.note},
         {msg::kTargetIsFolder, msg::kSaveFailed}},
        {{"decrypt", "--password-file", folder / "missing-pw", folder.note}, {"パスワードを読み込めませんでした。"}},
        // An existing output is only replaced with --force.
        {{"encrypt", "--password-file", pw, folder / "memo.txt"}, {folder.note + " は既にあります。"}},
        // Text whose reading would lose bytes is not encrypted.
        {{"encrypt", "--password-file", pw, folder / "stray.txt"}, {folder / "stray.txt", "--lossy"}},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 3) << c.args[3];
        for (const std::string& said : c.said)
            EXPECT_NE(run.err.find(said), std::string::npos) << said << " in " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "stray.txt.enc"));
    const std::string before = ReadFile(folder.note);
    EXPECT_EQ(RunCli({"encrypt", "--force", "--password-file", pw, folder / "memo.txt"}).exitCode, 0);
    EXPECT_NE(ReadFile(folder.note), before);
}

// ulimit -f: the save fails with the old file kept, instead of the program dying mid-way.
TEST(CliCommands, AFileSizeLimitFailsTheSaveCleanly)
{
    NoteFolder folder;
    WriteFile(folder / "big.txt", std::string(256 * 1024, 'a'));
    WriteFile(folder / "big.txt.enc", "old");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const CliRun run = RunCli({"encrypt", "-f", "--password-file", folder.passwordFile, folder / "big.txt"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder / "big.txt.enc"), "old");
}

// What encrypt read is said when it is not UTF-8; a reading that loses bytes needs --lossy.
TEST(CliCommands, EncryptSaysHowItReadTheTextAndTakesNoLossUnasked)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        int exitCode;
        std::string text; // decrypted, when encrypted
        std::string said;
    };
    const std::string readAsCp932 = "シフト JIS (CP932) として読みました。";
    const std::vector<Case> cases{
        {"utf-8", "メモ", {}, 0, "メモ", ""},
        {"clean cp932", "\x82\xA0\x82\xA2", {}, 0, "あい", readAsCp932},
        {"stray byte", "メモ\xFF", {}, 3, "", "--lossy"},
        {"stray byte after the mark", "\xEF\xBB\xBFメモ\xFF", {}, 3, "", "--lossy"},
        {"stray byte taken as utf-8", "メモ\xFF", {"--encoding", "utf-8", "--lossy"}, 0, "メモ\uFFFD", ""},
        {"stray byte in utf-8 taken", "メモ\xFF", {"--lossy"}, 0, "メモ\uFFFD", ""},
        {"stray byte in ascii taken", "memo\xFF", {"--lossy"}, 0, "memo\uFFFD", ""},
        {"undefined cp932 byte taken", "\x82\xA0\xFF", {"--lossy"}, 0, "あ\uFFFD", readAsCp932},
        {"cp932 forced", "\x82\xA0", {"--encoding", "cp932"}, 0, "あ", readAsCp932},
        {"cp932 read as utf-8", "\x82\xA0", {"--encoding", "utf-8"}, 3, "", "--lossy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliFolder folder;
        const CliRun run = EncryptFileIn(folder, c.bytes, c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.said.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(folder / "in.txt.enc"), c.exitCode == 0);
        if (c.exitCode == 0)
            EXPECT_EQ(RunCli({"decrypt", "--password-file", folder.passwordFile, folder / "in.txt.enc"}).out, c.text);
    }
}

// A save made while passwd waited for the new password is kept, not overwritten.
TEST(CliCommands, PasswdKeepsASaveMadeWhileItWaited)
{
    NoteFolder folder;
    const std::string newPassword = folder / "new-pw";
    ASSERT_EQ(::mkfifo(newPassword.c_str(), 0600), 0);
    CliRun run;
    std::thread passwd([&] {
        run = RunCli(
            {"passwd", "--password-file", folder.passwordFile, "--new-password-file", newPassword, folder.note});
    });
    // Opening the pipe waits until passwd opens it: by then it has read the note.
    const int writer = ::open(newPassword.c_str(), O_WRONLY | O_CLOEXEC);
    WriteFile(folder.note + ".new", "saved meanwhile");
    ::rename((folder.note + ".new").c_str(), folder.note.c_str());
    EXPECT_EQ(::write(writer, "新しい\n", 10), 10);
    ::close(writer);
    passwd.join();

    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(msg::kChangedMeanwhile), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder.note), "saved meanwhile");
}

TEST(CliCommands, UsageErrorsExitWith2)
{
    NoteFolder folder;
    const std::string pw = folder.passwordFile;
    WriteFile(folder / "empty-pw", "\n");
    struct Case {
        std::vector<std::string> args;
        std::string said; // in the message, where it matters which one it is
    };
    const std::vector<Case> cases{
        {{}, ""},
        {{"unknown"}, ""},
        {{"decrypt", "--password", "secret", folder.note}, ""},
        {{"decrypt", folder.note, folder.note}, ""},
        {{"decrypt", "--password-file", pw}, ""},
        {{"passwd", "-o", folder / "x", folder.note}, ""},
        {{"decrypt", "--password-fd", "x", folder.note}, ""},
        {{"decrypt", "--password-fd", "0", "--password-file", pw, folder.note}, ""},
        {{"verify"}, ""},
        {{"verify", "-", "-"}, ""},
        {{"passwd", "-"}, ""},
        {{"convert", "-"}, ""},
        {{"decrypt", folder.note}, ""}, // no terminal to ask on
        {{"decrypt", "--allow-empty-password", "--password-file", pw, folder.note}, "--allow-empty-password"},
        {{"decrypt", "--lossy", "--password-file", pw, folder.note}, "--lossy"},
        {{"encrypt", "--encoding", "latin1", "--password-file", pw, folder / "memo.txt"}, "latin1"},
        {{"encrypt", "--encoding"}, "--encoding"},
        // A failed password source must not make a note that anyone can open.
        {{"encrypt", "-o", folder / "open.enc", "--password-file", folder / "empty-pw", folder / "memo.txt"},
         "--allow-empty-password"},
        {{"passwd", "--password-file", pw, "--new-password-file", folder / "empty-pw", folder.note},
         "--allow-empty-password"},
        // Written onto its own input, the plaintext would take the note's name.
        {{"decrypt", "-f", "--password-file", pw, "-o", folder.note, folder.note}, "入力と同じ"},
    };
    const std::string before = ReadFile(folder.note);
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2) << (c.args.empty() ? "" : c.args[0]) << " " << c.args.size();
        EXPECT_TRUE(run.err.starts_with("sorikai-cli: ")) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "open.enc"));
    EXPECT_EQ(ReadFile(folder.note), before);

    // Asked for, an empty password is taken.
    EXPECT_EQ(RunCli({"encrypt", "--allow-empty-password", "-o", folder / "open.enc", "--password-file",
                      folder / "empty-pw", folder / "memo.txt"})
                  .exitCode,
              0);
    EXPECT_EQ(RunCli({"decrypt", "--password-file", folder / "empty-pw", folder / "open.enc"}).out, "メモ\r\n");
}

// Standard input and output on one file would leave plaintext with a ciphertext tail.
TEST(CliCommands, StandardInputAndOutputOnOneFileAreRefused)
{
    NoteFolder folder;
    const std::string before = ReadFile(folder.note);
    const std::string command = "'" SORIKAI_CLI "' decrypt --password-file '" + folder.passwordFile + "' - <'"
        + folder.note + "' 1<>'" + folder.note + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadFile(folder.note), before);
}

TEST(CliCommands, PasswdChangesThePasswordInPlaceKeepingTheMode)
{
    NoteFolder folder;
    ASSERT_EQ(::chmod(folder.note.c_str(), 0640), 0);
    WriteFile(folder / "new", "新しい\n");
    const CliRun run = RunCli(
        {"passwd", "--password-file", folder.passwordFile, "--new-password-file", folder / "new", folder.note});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    struct stat info {};
    ::stat(folder.note.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(RunCli({"decrypt", "--password-file", folder.passwordFile, folder.note}).exitCode, 1);
    const CliRun decrypt = RunCli({"decrypt", "--password-file", folder / "new", folder.note});
    EXPECT_EQ(decrypt.exitCode, 0);
    EXPECT_EQ(decrypt.out, "メモ\r\n");

    // With the wrong current password nothing changes.
    const std::string before = ReadFile(folder.note);
    EXPECT_EQ(
        RunCli({"passwd", "--password-file", folder / "wrong", "--new-password-file", folder / "new", folder.note})
            .exitCode,
        1);
    EXPECT_EQ(ReadFile(folder.note), before);
}

TEST(CliCommands, VerifyPrintsOneLinePerNoteAndExitsWithTheWorstOutcome)
{
    NoteFolder folder;
    WriteFile(folder / "damaged.enc", Damaged(ReadFile(folder.note), 30));
    const std::string pw = folder.passwordFile;

    const CliRun good = RunCli({"verify", "--password-file", pw, folder.note, folder.note});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out, folder.note + ": OK\n" + folder.note + ": OK\n");

    const std::string failed = "復号に失敗しました。パスワードが正しいか確認してください。";
    const CliRun bad = RunCli({"verify", "--password-file", pw, folder.note, folder / "damaged.enc"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, folder.note + ": OK\n" + folder / "damaged.enc" + ": " + failed + "\n");

    const CliRun missing = RunCli({"verify", "--password-file", pw, folder / "missing.enc", folder / "damaged.enc"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.out,
              folder / "missing.enc" + ": " + msg::kEncryptedOpenFailed + "\n" + folder / "damaged.enc" + ": " + failed
                  + "\n");
}

TEST(CliCommands, EncryptedOutputGoesToATerminalOnlyWhenAskedFor)
{
    NoteFolder folder;
    const CliRun refused = RunCliOnTerminal({"encrypt", "--password-file", folder.passwordFile, "-"}, {});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.out.find("端末に出力しません"), std::string::npos) << refused.out;

    const CliRun asked = RunCliOnTerminal(
        {"encrypt", "-o", "-", "--password-file", folder.passwordFile, folder / "memo.txt"}, {});
    EXPECT_EQ(asked.exitCode, 0) << asked.out;
    EXPECT_GE(asked.out.size(), 44u + std::string("メモ\r\n").size());
}

} // namespace
