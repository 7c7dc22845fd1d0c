#include "cli/CliIo.h"

#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "messages/FileMessages.h"
#include "storage/AtomicSave.h"
#include "storage/FileRead.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

void Complain(std::string_view message)
{
    std::fprintf(stderr, "%s: %.*s\n", climsg::kProgram, static_cast<int>(message.size()), message.data());
}

WipedBytes::~WipedBytes()
{
    if (!bytes.empty())
        explicit_bzero(bytes.data(), bytes.size());
}

bool ReadInput(const std::string& path, const char* openFailed, std::vector<std::uint8_t>& bytes)
{
    const bool standardInput = path == "-";
    const ReadResult result = standardInput ? ReadToEnd(STDIN_FILENO, bytes) : ReadWholeFile(path, bytes);
    if (!result.Ok())
        Complain(ReadFailureMessage(standardInput ? climsg::kStandardInput : path, result, openFailed).text);
    return result.Ok();
}

int CheckOutput(const OutputTarget& target, bool force, bool binary)
{
    if (target.ToStandardOutput()) {
        if (binary && !target.asked && ::isatty(STDOUT_FILENO)) {
            Complain(climsg::kBinaryToTerminal);
            return kExitUsage;
        }
        return kExitSuccess;
    }
    struct stat info {};
    if (!force && ::lstat(target.path.c_str(), &info) == 0) {
        Complain(target.path + climsg::kExists);
        return kExitFileError;
    }
    return kExitSuccess;
}

bool WriteOutput(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    if (!target.ToStandardOutput()) {
        const SaveResult result = SaveFileAtomically(target.path, bytes);
        if (!result.Saved())
            Complain(SaveFailureMessage(target.path, result).text);
        return result.Saved();
    }
    const SaveResult written = WriteAll(STDOUT_FILENO, bytes);
    if (!written.Saved())
        Complain(SaveFailureMessage(climsg::kStandardOutput, written).text);
    return written.Saved();
}
