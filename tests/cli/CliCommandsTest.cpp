#include "CliTesting.h"

#include "messages/NoteMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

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
    for (const Case& c : {Case{folder / "wrong", folder.note}, Case{folder.passwordFile, folder / "tag.enc"},
                          Case{folder.passwordFile, folder / "salt.enc"}, Case{folder.passwordFile, folder / "short.enc"}}) {
        const CliRun run = RunCli({"decrypt", "--password-file", c.password, "-o", folder / "out.txt", c.note});
        EXPECT_EQ(run.exitCode, 1) << c.note;
        EXPECT_EQ(run.err, std::string("sorikai-cli: ") + msg::kDecryptFailed + "\n");
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
    }
}

TEST(CliCommands, FilesThatCannotBeReadOrWrittenExitWith3)
{
    NoteFolder folder;
    ::mkfifo((folder / "fifo.enc").c_str(), 0600);
    const std::string pw = folder.passwordFile;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"decrypt", "--password-file", pw, folder / "missing.enc"}, msg::kEncryptedOpenFailed},
        {{"decrypt", "--password-file", pw, folder / "fifo.enc"}, msg::kEncryptedOpenFailed},
        {{"encrypt", "--password-file", pw, folder / "missing.txt"}, msg::kOpenFailed},
        {{"decrypt", "--password-file", pw, "-o", folder / "no/such/folder.txt", folder.note}, msg::kSaveFailed},
        {{"decrypt", "--password-file", folder / "missing-pw", folder.note}, "パスワードを読み込めませんでした。"},
        // An existing output is only replaced with --force.
        {{"encrypt", "--password-file", pw, folder / "memo.txt"}, folder.note + " は既にあります。"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 3) << c.args[3];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const std::string before = ReadFile(folder.note);
    EXPECT_EQ(RunCli({"encrypt", "--force", "--password-file", pw, folder / "memo.txt"}).exitCode, 0);
    EXPECT_NE(ReadFile(folder.note), before);
}

TEST(CliCommands, UsageErrorsExitWith2)
{
    NoteFolder folder;
    const std::string pw = folder.passwordFile;
    const std::vector<std::vector<std::string>> cases{
        {},
        {"unknown"},
        {"decrypt", "--password", "secret", folder.note},
        {"decrypt", folder.note, folder.note},
        {"decrypt", "--password-file", pw},
        {"passwd", "-o", folder / "x", folder.note},
        {"decrypt", "--password-fd", "x", folder.note},
        {"decrypt", "--password-fd", "0", "--password-file", pw, folder.note},
        {"verify"},
        {"verify", "-", "-"},
        {"passwd", "-"},
        {"convert", "-"},
        {"decrypt", folder.note}, // no terminal to ask on
    };
    for (const auto& args : cases) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "" : args[0]) << " " << args.size();
        EXPECT_TRUE(run.err.starts_with("sorikai-cli: ")) << run.err;
    }
}

TEST(CliCommands, PasswdChangesThePasswordInPlaceKeepingTheMode)
{
    NoteFolder folder;
    ASSERT_EQ(::chmod(folder.note.c_str(), 0640), 0);
    WriteFile(folder / "new", "新しい\n");
    const CliRun run = RunCli({"passwd", "--password-file", folder.passwordFile, "--new-password-file",
                               folder / "new", folder.note});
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
    EXPECT_EQ(RunCli({"passwd", "--password-file", folder / "wrong", "--new-password-file", folder / "new",
                      folder.note}).exitCode, 1);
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
    EXPECT_EQ(missing.out, folder / "missing.enc" + ": " + msg::kEncryptedOpenFailed + "\n" + folder / "damaged.enc"
                               + ": " + failed + "\n");
}

TEST(CliCommands, EncryptedOutputGoesToATerminalOnlyWhenAskedFor)
{
    NoteFolder folder;
    const CliRun refused = RunCliOnTerminal({"encrypt", "--password-file", folder.passwordFile, "-"}, {});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.out.find("端末に出力しません"), std::string::npos) << refused.out;

    const CliRun asked =
        RunCliOnTerminal({"encrypt", "-o", "-", "--password-file", folder.passwordFile, folder / "memo.txt"}, {});
    EXPECT_EQ(asked.exitCode, 0) << asked.out;
    EXPECT_GE(asked.out.size(), 44u + std::string("メモ\r\n").size());
}

} // namespace
