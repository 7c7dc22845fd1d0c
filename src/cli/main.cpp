// sorikai-cli: encrypted notes from the shell, read and written as the editor does.
#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "process/ProcessHardening.h"

#include <clocale>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    HardenProcess();
    // The system's reasons for file errors in the user's language.
    std::setlocale(LC_ALL, "");
    // A closed pipe on the output is reported as a write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions({argv + 1, argv + argc}, error);
    if (!options) {
        Complain(error);
        Complain(climsg::kSeeHelp);
        return kExitUsage;
    }
    switch (options->command) {
    case Command::Help: std::fputs(climsg::kHelp, stdout); return kExitSuccess;
    case Command::Version: std::printf("%s %s\n", climsg::kProgram, SORIKAI_VERSION); return kExitSuccess;
    case Command::Decrypt: return RunDecrypt(*options);
    case Command::Encrypt: return RunEncrypt(*options);
    case Command::Passwd: return RunPasswd(*options);
    case Command::Convert: return RunConvert(*options);
    case Command::Verify: return RunVerify(*options);
    }
    return kExitUsage;
}
