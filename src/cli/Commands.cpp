#include "cli/Commands.h"

#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "cli/NoteInput.h"
#include "cli/NoteReading.h"
#include "cli/Password.h"
#include "cli/TextInput.h"
#include "crypto/NoteContainer.h"
#include "filekinds/FileKinds.h"
#include "messages/NoteMessages.h"

#include <cstdio>
#include <functional>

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
    case TextInputFailure::Unreadable: Complain(msg::kUnreadableEncoding); return kExitFileError;
    case TextInputFailure::Lossy: Complain(name + climsg::kLossyInput); return kExitFileError;
    case TextInputFailure::None: break;
    }
    if (read.readAsCp932)
        Complain(name + climsg::kReadAsCp932);
    return kExitSuccess;
}

// Reads or opens the input, then asks the password; from standard input the password comes
// first, as its line, when it comes from there too, precedes the text.
int InputAndPassword(const std::string& path, const std::function<bool()>& readInput, const PasswordSource& source,
                     const char* promptAgain, Password& password)
{
    const bool passwordFirst = path == "-";
    if (passwordFirst) {
        if (const int status = AskPassword(source, climsg::kPrompt, promptAgain, password); status != kExitSuccess)
            return status;
    }
    if (!readInput())
        return kExitFileError;
    return passwordFirst ? kExitSuccess : AskPassword(source, climsg::kPrompt, promptAgain, password);
}

// Tells why a pass over a note failed; returns the exit status.
int ComplainOfPass(const NotePassResult& result, const NoteInput& input)
{
    if (result.pass == NotePass::ReadFailed) {
        input.ComplainOfReadFailure();
        return kExitFileError;
    }
    Complain(result.failure);
    return kExitBadNote;
}

// The first of a command's two passes: authenticates the whole note without giving out
// anything; returns the exit status.
int AuthenticateNote(NoteReading& note, const NoteInput& input)
{
    const NotePassResult result = note.Authenticate();
    return result.pass == NotePass::Ok ? kExitSuccess : ComplainOfPass(result, input);
}

// Gives the plaintext of a note authenticated before to sink, each piece only when its
// ciphertext is the one authenticated. Returns the exit status; a sink that stops has told why.
int GiveAuthenticatedNote(const NoteReading& note, const NoteInput& input, const PieceSink& sink)
{
    const NotePassResult result = note.PassAuthenticated(sink);
    switch (result.pass) {
    case NotePass::Ok: return kExitSuccess;
    case NotePass::Stopped: return kExitFileError;
    case NotePass::ReadFailed: return ComplainOfPass(result, input);
    // What read as the authenticated note the first time and fails now was changed: the
    // password was right.
    case NotePass::BadNote:
    case NotePass::Changed: break;
    }
    input.ComplainOfChange();
    return kExitFileError;
}

// Encrypts the plaintext of a note authenticated before under password, a piece at a time, into
// sink; returns the exit status. The old tag is checked again before the new one is written.
int ReencryptAuthenticatedNote(const NoteReading& note, const NoteInput& input, std::u16string_view password,
                               const PieceSink& sink)
{
    bool writeFailed = false;
    bool sealFailed = false;
    NoteContainerWriting sealed(ShippedNoteCryptoParams(), password, [&](std::span<const std::uint8_t> piece) {
        writeFailed = !sink(piece);
        return !writeFailed;
    });
    int status = GiveAuthenticatedNote(note, input, [&](std::span<const std::uint8_t> piece) {
        const bool added = sealed.Add(piece);
        sealFailed = !added && !writeFailed;
        return added;
    });
    if (status == kExitSuccess && !sealed.Finish()) {
        sealFailed = !writeFailed;
        status = kExitFileError;
    }
    if (sealFailed) {
        Complain(msg::kEncryptFailed);
        status = kExitBadNote;
    }
    return status;
}

// Writes what produce gives to the target, which is put in place only when produce succeeds;
// returns the exit status, produce's own when it failed.
int WriteProduced(const OutputTarget& target, const std::function<int(const PieceSink&)>& produce,
                  const FileIdentity* expected = nullptr)
{
    int status = kExitSuccess;
    const bool written = WriteOutputFrom(
        target,
        [&](const PieceSink& sink) {
            status = produce(sink);
            return status == kExitSuccess;
        },
        expected);
    return written ? kExitSuccess : status == kExitSuccess ? kExitFileError : status;
}

NoteReading::Format FormatOf(NoteInput& input)
{
    return input.IsEarlierNote() ? NoteReading::Format::Earlier : NoteReading::Format::Current;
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
    if (const int status = CheckOutput(target, path, options.force, false); status != kExitSuccess)
        return status;
    NoteInput input;
    Password password;
    if (const int status = InputAndPassword(
            path, [&] { return input.Open(path, msg::kEncryptedOpenFailed); }, options.password, nullptr, password);
        status != kExitSuccess)
        return status;

    // A first pass authenticates the whole note; only then a second one writes it out.
    NoteReading note(FormatOf(input), input, password.View());
    if (const int status = AuthenticateNote(note, input); status != kExitSuccess)
        return status;
    return WriteProduced(target, [&](const PieceSink& sink) { return GiveAuthenticatedNote(note, input, sink); });
}

int RunEncrypt(const CliOptions& options)
{
    const std::string path = options.files.empty() ? "-" : options.files[0];
    const OutputTarget target = ChooseOutput(options, path == "-" ? "" : path + ".enc");
    if (const int status = CheckOutput(target, path, options.force, true); status != kExitSuccess)
        return status;
    WipedBytes text;
    Password password;
    if (const int status = InputAndPassword(
            path, [&] { return ReadInput(path, msg::kOpenFailed, text.bytes); }, options.password, climsg::kPromptAgain,
            password);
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
    NoteInput input;
    if (!input.Open(path, msg::kEncryptedOpenFailed))
        return kExitFileError;
    if (input.IsEarlierNote()) {
        Complain(climsg::kEarlierFormatForPasswd);
        return kExitUsage;
    }
    Password current;
    if (const int status = AskPassword(options.password, climsg::kPromptCurrent, nullptr, current);
        status != kExitSuccess)
        return status;
    NoteReading note(NoteReading::Format::Current, input, current.View());
    if (const int status = AuthenticateNote(note, input); status != kExitSuccess)
        return status;
    Password replacement;
    if (const int status = AskPassword(options.newPassword, climsg::kPromptNew, climsg::kPromptNewAgain, replacement);
        status != kExitSuccess)
        return status;
    if (const int status = CheckNewPassword(options, replacement); status != kExitSuccess)
        return status;

    // The note is decrypted and encrypted anew a piece at a time into the temporary file; the
    // old tag is checked again before the new note takes the old one's place. A save made
    // while the new password was typed is not overwritten.
    return WriteProduced(
        OutputTarget{path},
        [&](const PieceSink& sink) { return ReencryptAuthenticatedNote(note, input, replacement.View(), sink); },
        &input.Identity());
}

int RunConvert(const CliOptions& options)
{
    const std::string& path = options.files[0];
    const std::string defaultPath =
        (filekinds::EndsWithExtension(path, ".srk") ? path.substr(0, path.size() - 4) : path) + ".enc";
    const OutputTarget target = ChooseOutput(options, defaultPath);
    if (const int status = CheckOutput(target, path, options.force, true); status != kExitSuccess)
        return status;
    NoteInput input;
    if (!input.Open(path, msg::kEncryptedOpenFailed))
        return kExitFileError;
    Password password;
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password); status != kExitSuccess)
        return status;
    // Authenticated whole first; then read again, a piece at a time, into the new note.
    NoteReading note(NoteReading::Format::Earlier, input, password.View());
    if (const int status = AuthenticateNote(note, input); status != kExitSuccess)
        return status;
    return WriteProduced(
        target, [&](const PieceSink& sink) { return ReencryptAuthenticatedNote(note, input, password.View(), sink); });
}

int RunVerify(const CliOptions& options)
{
    int exitCode = kExitSuccess;
    Password password;
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password); status != kExitSuccess)
        return status;
    for (const std::string& path : options.files) {
        // Each line says why; only a file that cannot be read is told of on standard error too.
        NoteInput input;
        const char* failure = msg::kEncryptedOpenFailed;
        if (input.Open(path, msg::kEncryptedOpenFailed)) {
            const NotePassResult result = NoteReading(FormatOf(input), input, password.View()).Pass();
            if (result.pass == NotePass::ReadFailed)
                input.ComplainOfReadFailure();
            else
                failure = result.pass == NotePass::Ok ? nullptr : result.failure;
        }
        if (failure == msg::kEncryptedOpenFailed)
            exitCode = kExitFileError;
        else if (failure && exitCode == kExitSuccess)
            exitCode = kExitBadNote;
        std::printf("%s: %s\n", path.c_str(), failure ? OneLine(failure).c_str() : climsg::kVerified);
    }
    return exitCode;
}
