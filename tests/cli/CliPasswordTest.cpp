#include "CliTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

std::string DecryptWith(const CliFolder& folder, const std::string& password, const std::string& note)
{
    WriteFile(folder / "check-pw", password + "\n");
    const CliRun run = RunCli({"decrypt", "--password-file", folder / "check-pw", note});
    return run.exitCode == 0 ? run.out : "exit " + std::to_string(run.exitCode);
}

// The password line leaves the rest of standard input to the text.
TEST(CliPasswords, ADescriptorGivesItsFirstLineWithoutTheBreak)
{
    CliFolder folder;
    const CliRun stdinBoth = RunCli({"encrypt", "--password-fd", "0", "-o", folder / "a.enc", "-"},
                                    kPassword + "\nテキスト\n");
    ASSERT_EQ(stdinBoth.exitCode, 0) << stdinBoth.err;
    EXPECT_EQ(DecryptWith(folder, kPassword, folder / "a.enc"), "テキスト\n");

    const CliRun otherFd = RunCli({"decrypt", "--password-fd", "5", folder / "a.enc"}, "",
                                  ExtraInput{5, kPassword + "\r\nnext line"});
    EXPECT_EQ(otherFd.exitCode, 0) << otherFd.err;
    EXPECT_EQ(otherFd.out, "テキスト\n");

    const CliRun notUtf8 = RunCli({"decrypt", "--password-fd", "5", folder / "a.enc"}, "", ExtraInput{5, "\xFF\n"});
    EXPECT_EQ(notUtf8.exitCode, 2);
}

// A password file written by an editor may start with a mark and end in spaces; a NUL
// would cut the password short where it is taken as a C string.
TEST(CliPasswords, APasswordFileLosesItsMarkKeepsTrailingSpacesWithAWarningAndRefusesANul)
{
    struct Case {
        const char* name;
        std::string line;
        int exitCode;
        std::string password; // that opens the note
        bool warned;
    };
    const std::vector<Case> cases{
        {"mark",
         "\xEF\xBB\xBF"
         "合言葉\n",
         0, "合言葉", false},
        {"trailing space", "合言葉 \n", 0, "合言葉 ", true},
        {"trailing ideographic space", "合言葉\u3000\n", 0, "合言葉\u3000", true},
        {"nul", std::string("合言\0葉\n", 11), 2, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliFolder folder;
        WriteFile(folder / "memo.txt", "本文");
        WriteFile(folder / "line", c.line);
        const CliRun run = RunCli({"encrypt", "--password-file", folder / "line", folder / "memo.txt"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.find("空白") != std::string::npos, c.warned) << run.err;
        if (c.exitCode == 0)
            EXPECT_EQ(DecryptWith(folder, c.password, folder / "memo.txt.enc"), "本文");
    }
}

// Named as the source, a terminal is still asked with echo off.
TEST(CliPasswords, ATerminalGivenAsDescriptorOrFileIsReadWithoutEcho)
{
    CliFolder folder;
    WriteFile(folder / "memo.txt", "端末から");
    ASSERT_EQ(RunCli({"encrypt", "--password-file", folder.passwordFile, folder / "memo.txt"}).exitCode, 0);
    for (const std::vector<std::string>& source :
         {std::vector<std::string>{"--password-fd", "0"}, std::vector<std::string>{"--password-file", "/dev/tty"}}) {
        std::vector<std::string> args{"decrypt"};
        args.insert(args.end(), source.begin(), source.end());
        args.push_back(folder / "memo.txt.enc");
        const CliRun run = RunCliOnTerminal(args, {kPassword});
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_NE(run.out.find("端末から"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(kPassword), std::string::npos) << "echoed: " << run.out;
    }
}

TEST(CliPasswords, TheTerminalAsksTwiceWithoutEchoForANewPassword)
{
    CliFolder folder;
    WriteFile(folder / "memo.txt", "端末から");
    const CliRun run = RunCliOnTerminal({"encrypt", folder / "memo.txt"}, {"秘密の合言葉", "秘密の合言葉"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("パスワード: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("パスワード（確認）: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("秘密の合言葉"), std::string::npos) << "echoed: " << run.out;
    EXPECT_EQ(DecryptWith(folder, "秘密の合言葉", folder / "memo.txt.enc"), "端末から");

    const CliRun passwd = RunCliOnTerminal({"passwd", folder / "memo.txt.enc"}, {"秘密の合言葉", "次", "次"});
    ASSERT_EQ(passwd.exitCode, 0) << passwd.out;
    EXPECT_EQ(DecryptWith(folder, "次", folder / "memo.txt.enc"), "端末から");
}

// Ctrl+Z at the prompt gives the shell its terminal back with echo on; after fg echo is off
// again and the prompt shows again, so the password typed then is not shown.
TEST(CliPasswords, AStopAndFgAtThePromptKeepEchoOff)
{
    CliFolder folder;
    WriteFile(folder / "memo.txt", "止めても");
    ASSERT_EQ(RunCli({"encrypt", "--password-file", folder.passwordFile, folder / "memo.txt"}).exitCode, 0);
    ShellOnTerminal shell;
    ASSERT_TRUE(shell.WaitFor("$ "));
    shell.Type(std::string(SORIKAI_CLI) + " decrypt " + (folder / "memo.txt.enc") + "\n");
    ASSERT_TRUE(shell.WaitFor("パスワード: "));
    shell.Type("\x1a");
    ASSERT_TRUE(shell.WaitFor("Stopped")) << shell.Shown();
    ASSERT_TRUE(shell.WaitFor("$ ")) << shell.Shown();
    shell.Type("echo typed-while-stopped\n");
    // Shown once by the shell's echo and once by echo itself: the terminal was given back.
    EXPECT_TRUE(shell.WaitFor("typed-while-stopped") && shell.WaitFor("typed-while-stopped")) << shell.Shown();
    shell.Type("fg\n");
    EXPECT_TRUE(shell.WaitFor("パスワード: ", 3000)) << "no prompt after fg: " << shell.Shown();
    shell.Type(kPassword + "\n");
    EXPECT_TRUE(shell.WaitFor("止めても")) << shell.Shown();
    EXPECT_EQ(shell.Shown().find(kPassword), std::string::npos) << "echoed: " << shell.Shown();
}

// Two different entries, or two Enters, give no password for a new note.
TEST(CliPasswords, UnusableEntriesAreRefusedAndNothingIsWritten)
{
    struct Case {
        std::vector<std::string> answers;
        std::string said;
    };
    for (const Case& c :
         {Case{{"one", "two"}, "パスワードが一致しません。"}, Case{{"", ""}, "--allow-empty-password"}}) {
        CliFolder folder;
        WriteFile(folder / "memo.txt", "text");
        const CliRun run = RunCliOnTerminal({"encrypt", folder / "memo.txt"}, c.answers);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(folder / "memo.txt.enc"));
    }
}

} // namespace
