#include "CliTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    const CliRun stdinBoth =
        RunCli({"encrypt", "--password-fd", "0", "-o", folder / "a.enc", "-"}, kPassword + "\nテキスト\n");
    ASSERT_EQ(stdinBoth.exitCode, 0) << stdinBoth.err;
    EXPECT_EQ(DecryptWith(folder, kPassword, folder / "a.enc"), "テキスト\n");

    const CliRun otherFd =
        RunCli({"decrypt", "--password-fd", "5", folder / "a.enc"}, "", ExtraInput{5, kPassword + "\r\nnext line"});
    EXPECT_EQ(otherFd.exitCode, 0) << otherFd.err;
    EXPECT_EQ(otherFd.out, "テキスト\n");

    const CliRun notUtf8 = RunCli({"decrypt", "--password-fd", "5", folder / "a.enc"}, "", ExtraInput{5, "\xFF\n"});
    EXPECT_EQ(notUtf8.exitCode, 2);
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

TEST(CliPasswords, TwoDifferentEntriesAreRefusedAndNothingIsWritten)
{
    CliFolder folder;
    WriteFile(folder / "memo.txt", "text");
    const CliRun run = RunCliOnTerminal({"encrypt", folder / "memo.txt"}, {"one", "two"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find("パスワードが一致しません。"), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(folder / "memo.txt.enc"));
}

} // namespace
