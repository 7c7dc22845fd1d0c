#include "cli/Commands.h"

#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "cli/NoteOpening.h"
#include "cli/Password.h"
#include "crypto/NoteContainer.h"
#include "messages/NoteMessages.h"
#include "text/TextCodec.h"

#include <cstdio>

namespace {

bool AskPassword(const PasswordSource& source, const char* prompt, const char* promptAgain, Password& password)
{
    const PasswordFailure failure = ReadPassword(source, prompt, promptAgain, password);
    if (failure != PasswordFailure::None)
        Complain(PasswordFailureMessage(failure));
    return failure == PasswordFailure::None;
}

bool EndsWithSrk(const std::string& path)
{
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    std::string extension = path.substr(path.size() - 3);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "srk";
}

// The output named with -o, else the command's default; "-" is standard output.
OutputTarget ChooseOutput(const CliOptions& options, const std::string& defaultPath)
{
    if (options.output)
        return *options.output == "-" ? OutputTarget{"", true} : OutputTarget{*options.output};
    return OutputTarget{defaultPath};
}

int Encrypted(const OutputTarget& target, std::span<const std::uint8_t> plaintext, std::u16string_view password)
{
    std::vector<std::uint8_t> container;
    if (!EncryptNoteUtf8(plaintext, password, container)) {
        Complain(msg::kEncryptFailed);
        return kExitBadNote;
    }
    return WriteOutput(target, container) ? kExitSuccess : kExitFileError;
}

// Verify prints one line per file, so a message of several lines is joined.
std::string OneLine(const char* message)
{
    std::string line(message);
    std::erase(line, '\n');
    return line;
}

} // namespace

int RunDecrypt(const CliOptions& options)
{
    const std::string& path = options.files[0];
    const OutputTarget target = ChooseOutput(options, "");
    int exitCode = kExitSuccess;
    WipedBytes note;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note.bytes))
        return kExitFileError;
    if (!CheckOutput(target, options.force, false, exitCode))
        return exitCode;
    Password password;
    if (!AskPassword(options.password, climsg::kPrompt, nullptr, password))
        return kExitUsage;

    const OpenedNote opened = OpenNoteFile(path, note.bytes, password.View());
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    return WriteOutput(target, opened.text->Span()) ? kExitSuccess : kExitFileError;
}

int RunEncrypt(const CliOptions& options)
{
    const std::string path = options.files.empty() ? "-" : options.files[0];
    const OutputTarget target = ChooseOutput(options, path == "-" ? "" : path + ".enc");
    int exitCode = kExitSuccess;
    WipedBytes text;
    if (!ReadInput(path, msg::kOpenFailed, text.bytes))
        return kExitFileError;
    if (!CheckOutput(target, options.force, true, exitCode))
        return exitCode;
    // The editor's rules for a text file; an empty file is the empty text.
    if (!text.bytes.empty() && !TextBytesToUtf8(text.bytes)) {
        Complain(msg::kUnreadableEncoding);
        return kExitFileError;
    }
    Password password;
    if (!AskPassword(options.password, climsg::kPrompt, climsg::kPromptAgain, password))
        return kExitUsage;
    return Encrypted(target, text.bytes, password.View());
}

int RunPasswd(const CliOptions& options)
{
    const std::string& path = options.files[0];
    WipedBytes note;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note.bytes))
        return kExitFileError;
    if (IsEarlierNote(path, note.bytes)) {
        Complain(climsg::kEarlierFormatForPasswd);
        return kExitUsage;
    }
    Password current;
    if (!AskPassword(options.password, climsg::kPromptCurrent, nullptr, current))
        return kExitUsage;
    const OpenedNote opened = OpenNoteFile(path, note.bytes, current.View());
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    Password replacement;
    if (!AskPassword(options.newPassword, climsg::kPromptNew, climsg::kPromptNewAgain, replacement))
        return kExitUsage;
    return Encrypted(OutputTarget{path}, opened.text->Span(), replacement.View());
}

int RunConvert(const CliOptions& options)
{
    const std::string& path = options.files[0];
    const std::string defaultPath = (EndsWithSrk(path) ? path.substr(0, path.size() - 4) : path) + ".enc";
    const OutputTarget target = ChooseOutput(options, defaultPath);
    int exitCode = kExitSuccess;
    WipedBytes note;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note.bytes))
        return kExitFileError;
    if (!CheckOutput(target, options.force, true, exitCode))
        return exitCode;
    Password password;
    if (!AskPassword(options.password, climsg::kPrompt, nullptr, password))
        return kExitUsage;
    const OpenedNote opened = OpenEarlierNote(note.bytes, password.View());
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    return Encrypted(target, opened.text->Span(), password.View());
}

int RunVerify(const CliOptions& options)
{
    Password password;
    if (!AskPassword(options.password, climsg::kPrompt, nullptr, password))
        return kExitUsage;
    int exitCode = kExitSuccess;
    for (const std::string& path : options.files) {
        WipedBytes note;
        const char* failure = nullptr;
        if (!ReadInput(path, msg::kEncryptedOpenFailed, note.bytes)) {
            failure = msg::kEncryptedOpenFailed;
            exitCode = kExitFileError;
        } else {
            failure = OpenNoteFile(path, note.bytes, password.View()).failure;
            if (failure && exitCode == kExitSuccess)
                exitCode = kExitBadNote;
        }
        std::printf("%s: %s\n", path.c_str(), failure ? OneLine(failure).c_str() : climsg::kVerified);
    }
    return exitCode;
}
