#include "CliTesting.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

// Every command and option that --help names is in the man page, and the other way round.
TEST(CliHelp, HelpAndManPageListTheSameCommandsAndOptions)
{
    const CliRun help = RunCli({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    std::string man = ReadFile(SORIKAI_CLI_MAN_PAGE);
    ASSERT_FALSE(man.empty());
    man = std::regex_replace(man, std::regex(R"(\\-)"), "-");

    const std::regex option(R"((--[a-z][a-z-]*|-[a-z])\b)");
    const std::regex command(R"(\b(decrypt|encrypt|passwd|convert|verify)\b)");
    EXPECT_EQ(Matches(help.out, option), Matches(man, option));
    EXPECT_EQ(Matches(help.out, command).size(), 5u);
    EXPECT_EQ(Matches(man, command).size(), 5u);
}

} // namespace
