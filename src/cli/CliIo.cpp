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
    ComplainOfRead(path, result, openFailed);
    return false;
}

void ComplainOfRead(const std::string& path, const ReadResult& result, const char* openFailed)
{
    const std::string name = path == "-" ? climsg::kStandardInput : path;
    if (result.failure == ReadFailure::CannotOpen || result.failure == ReadFailure::NotRegularFile)
        Complain(name + ": " + openFailed + "\n" + (result.error ? std::strerror(result.error) : msg::kNotRegularFile));
    else
        Complain(ReadFailureMessage(name, result, openFailed).text);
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

bool WriteOutput(const OutputTarget& target, std::span<const std::uint8_t> bytes)
{
    return WriteOutputFrom(target, [bytes](const PieceSink& sink) { return sink(bytes); });
}

bool WriteOutputFrom(const OutputTarget& target, const OutputProducer& produce, const FileIdentity* expected)
{
    SaveResult written;
    const auto writeTo = [&written](int fd) {
        return [&written, fd](std::span<const std::uint8_t> piece) {
            written = WriteAll(fd, piece);
            return written.Saved();
        };
    };
    if (target.ToStandardOutput()) {
        const bool produced = produce(writeTo(STDOUT_FILENO));
        if (!written.Saved())
            Complain(SaveFailureMessage(climsg::kStandardOutput, written).text);
        return produced && written.Saved();
    }
    bool produced = false;
    const SaveResult result = SaveFileAtomically(
        target.path,
        [&](int fd) {
            produced = produce(writeTo(fd));
            return produced || !written.Saved() ? written : SaveResult{SaveFailure::Write, 0};
        },
        expected ? ExpectedFile::UnchangedSince(*expected) : ExpectedFile::NotChecked());
    // A producer that failed by itself has told why.
    if (!result.Saved() && (produced || !written.Saved() || result.NotStarted()))
        Complain(SaveFailureMessage(target.path, result).text);
    return result.Saved();
}
