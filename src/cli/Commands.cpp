#include "cli/Commands.h"

#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "cli/NoteOpening.h"
#include "cli/Password.h"
#include "cli/TextInput.h"
#include "crypto/NoteContainer.h"
#include "filekinds/FileKinds.h"
#include "messages/NoteMessages.h"

#include <cstdio>

namespace {

// Returns kExitSuccess, or the exit status for a password that could not be had.
int AskPassword(const PasswordSource& source, const char* prompt, const char* promptAgain, Password& password)
{
    const PasswordFailure failure = ReadPassword(source, prompt, promptAgain, password);
    if (failure == PasswordFailure::None)
        return kExitSuccess;
    Complain(PasswordFailureMessage(failure));
    return failure == PasswordFailure::Unreadable ? kExitFileError : kExitUsage;
}

// A new password may be empty only when the command line says so: a script whose source
// of passwords failed would otherwise make a note that anyone can open.
int CheckNewPassword(const CliOptions& options, const Password& password)
{
    if (!password.View().empty() || options.allowEmptyPassword)
        return kExitSuccess;
    Complain(climsg::kEmptyPassword);
    return kExitUsage;
}

// Reads the input as text, saying when it was not UTF-8; input whose reading would lose
// bytes is refused unless the command line takes the loss.
int ReadAsText(const CliOptions& options, const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const TextInputResult read = TextInputToUtf8(bytes, options.encoding, options.lossy);
    const std::string name = path == "-" ? climsg::kStandardInput : path;
    switch (read.failure) {
    case TextInputFailure::Unreadable:
        Complain(msg::kUnreadableEncoding);
        return kExitFileError;
    case TextInputFailure::Lossy:
        Complain(name + climsg::kLossyInput);
        return kExitFileError;
    case TextInputFailure::None:
        break;
    }
    if (read.readAsCp932)
        Complain(name + climsg::kReadAsCp932);
    return kExitSuccess;
}

// Reads the input, then asks the password; from standard input the password comes first,
// as its line, when it comes from there too, precedes the text.
int ReadInputAndPassword(const std::string& path, const char* openFailed, std::vector<std::uint8_t>& input,
                         const PasswordSource& source, const char* promptAgain, Password& password)
{
    const bool passwordFirst = path == "-";
    if (passwordFirst) {
        if (const int status = AskPassword(source, climsg::kPrompt, promptAgain, password); status != kExitSuccess)
            return status;
    }
    if (!ReadInput(path, openFailed, input))
        return kExitFileError;
    return passwordFirst ? kExitSuccess : AskPassword(source, climsg::kPrompt, promptAgain, password);
}

// The output named with -o, else the command's default; "-" is standard output.
OutputTarget ChooseOutput(const CliOptions& options, const std::string& defaultPath)
{
    if (options.output)
        return *options.output == "-" ? OutputTarget{"", true} : OutputTarget{*options.output};
    return OutputTarget{defaultPath};
}

int Encrypted(const OutputTarget& target, std::span<const std::uint8_t> plaintext, std::u16string_view password,
              const FileIdentity* expected = nullptr)
{
    std::vector<std::uint8_t> container;
    if (!EncryptNoteUtf8(plaintext, password, container)) {
        Complain(msg::kEncryptFailed);
        return kExitBadNote;
    }
    return WriteOutput(target, container, expected) ? kExitSuccess : kExitFileError;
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
    if (const int status = CheckOutput(target, path, options.force, false); status != kExitSuccess)
        return status;
    std::vector<std::uint8_t> note; // ciphertext: nothing to wipe
    Password password;
    if (const int status =
            ReadInputAndPassword(path, msg::kEncryptedOpenFailed, note, options.password, nullptr, password);
        status != kExitSuccess)
        return status;

    const OpenedNote opened = OpenNoteFile(path, note, password.View());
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
    if (const int status = CheckOutput(target, path, options.force, true); status != kExitSuccess)
        return status;
    WipedBytes text;
    Password password;
    if (const int status =
            ReadInputAndPassword(path, msg::kOpenFailed, text.bytes, options.password, climsg::kPromptAgain, password);
        status != kExitSuccess)
        return status;
    if (const int status = CheckNewPassword(options, password); status != kExitSuccess)
        return status;
    if (const int status = ReadAsText(options, path, text.bytes); status != kExitSuccess)
        return status;
    return Encrypted(target, text.bytes, password.View());
}

int RunPasswd(const CliOptions& options)
{
    const std::string& path = options.files[0];
    std::vector<std::uint8_t> note;
    FileIdentity read;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note, &read))
        return kExitFileError;
    if (filekinds::IsEarlierNote(path, note)) {
        Complain(climsg::kEarlierFormatForPasswd);
        return kExitUsage;
    }
    Password current;
    if (const int status = AskPassword(options.password, climsg::kPromptCurrent, nullptr, current);
        status != kExitSuccess)
        return status;
    const OpenedNote opened = OpenNoteFile(path, note, current.View());
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    Password replacement;
    if (const int status = AskPassword(options.newPassword, climsg::kPromptNew, climsg::kPromptNewAgain, replacement);
        status != kExitSuccess)
        return status;
    if (const int status = CheckNewPassword(options, replacement); status != kExitSuccess)
        return status;
    // A save made while the new password was typed is not overwritten.
    return Encrypted(OutputTarget{path}, opened.text->Span(), replacement.View(), &read);
}

int RunConvert(const CliOptions& options)
{
    const std::string& path = options.files[0];
    const std::string defaultPath = (filekinds::EndsWithExtension(path, ".srk") ? path.substr(0, path.size() - 4) : path) + ".enc";
    const OutputTarget target = ChooseOutput(options, defaultPath);
    if (const int status = CheckOutput(target, path, options.force, true); status != kExitSuccess)
        return status;
    std::vector<std::uint8_t> note;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note))
        return kExitFileError;
    Password password;
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password);
        status != kExitSuccess)
        return status;
    const OpenedNote opened = OpenEarlierNote(note, password.View());
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    return Encrypted(target, opened.text->Span(), password.View());
}

int RunVerify(const CliOptions& options)
{
    int exitCode = kExitSuccess;
    Password password;
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password);
        status != kExitSuccess)
        return status;
    for (const std::string& path : options.files) {
        std::vector<std::uint8_t> note;
        const char* failure = nullptr;
        if (!ReadInput(path, msg::kEncryptedOpenFailed, note)) {
            failure = msg::kEncryptedOpenFailed;
            exitCode = kExitFileError;
        } else {
            failure = OpenNoteFile(path, note, password.View()).failure;
            if (failure && exitCode == kExitSuccess)
                exitCode = kExitBadNote;
        }
        std::printf("%s: %s\n", path.c_str(), failure ? OneLine(failure).c_str() : climsg::kVerified);
    }
    return exitCode;
}
