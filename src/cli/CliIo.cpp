#include "cli/CliIo.h"

#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "messages/FileMessages.h"
#include "messages/NoteMessages.h"
#include "storage/AtomicSave.h"
#include "storage/FileRead.h"

#include <cstdio>
#include <cstring>
#include <optional>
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

bool ReadInput(const std::string& path, const char* openFailed, std::vector<std::uint8_t>& bytes,
               FileIdentity* identity)
{
    const bool standardInput = path == "-";
    const ReadResult result = standardInput ? ReadToEnd(STDIN_FILENO, bytes) : ReadWholeFile(path, bytes, identity);
    if (result.Ok())
        return true;
    const std::string name = standardInput ? climsg::kStandardInput : path;
    if (result.failure == ReadFailure::CannotOpen || result.failure == ReadFailure::NotRegularFile)
        Complain(name + ": " + openFailed + "\n" + (result.error ? std::strerror(result.error) : msg::kNotRegularFile));
    else
        Complain(ReadFailureMessage(name, result, openFailed).text);
    return false;
}

namespace {

// The regular file behind a descriptor or a name, if there is one.
std::optional<FileIdentity> RegularFile(int fd, const std::string& path)
{
    struct stat info {};
    const int got = fd >= 0 ? ::fstat(fd, &info) : ::stat(path.c_str(), &info);
    if (got != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity::Of(info);
}

} // namespace

int CheckOutput(const OutputTarget& target, const std::string& input, bool force, bool binary)
{
    // Writing over the input would leave the plaintext under the note's name, or, through
    // a descriptor, a mix of both.
    const auto from = input == "-" ? RegularFile(STDIN_FILENO, "") : RegularFile(-1, input);
    const auto to = target.ToStandardOutput() ? RegularFile(STDOUT_FILENO, "") : RegularFile(-1, target.path);
    if (from && to && from->SameFile(*to)) {
        Complain(climsg::kOutputIsInput);
        return kExitUsage;
    }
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

bool WriteOutput(const OutputTarget& target, std::span<const std::uint8_t> bytes, const FileIdentity* expected)
{
    if (!target.ToStandardOutput()) {
        const SaveResult result = SaveFileAtomically(target.path, bytes, expected);
        if (!result.Saved())
            Complain(SaveFailureMessage(target.path, result).text);
        return result.Saved();
    }
    const SaveResult written = WriteAll(STDOUT_FILENO, bytes);
    if (!written.Saved())
        Complain(SaveFailureMessage(climsg::kStandardOutput, written).text);
    return written.Saved();
}
