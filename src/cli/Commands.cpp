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

// Tells why reading the input as text failed; returns the exit status.
int ComplainOfText(const TextInputResult& read, const NoteInput& input, const std::string& path)
{
    const std::string name = path == "-" ? climsg::kStandardInput : path;
    switch (read.failure) {
    case TextInputFailure::Unreadable: Complain(msg::kUnreadableEncoding); break;
    case TextInputFailure::Lossy: Complain(name + climsg::kLossyInput); break;
    case TextInputFailure::ReadFailed: input.ComplainOfRead(read.read); break;
    case TextInputFailure::Changed: input.ComplainOfChange(); break;
    case TextInputFailure::Stopped: // the output has told why
    case TextInputFailure::None: break;
    }
    return read.failure == TextInputFailure::None ? kExitSuccess : kExitFileError;
}

// The first pass over the input as text, saying when it was not UTF-8; input whose reading
// would lose bytes is refused unless the command line takes the loss.
int CheckText(TextInput& text, const NoteInput& input, const std::string& path)
{
    const TextInputResult read = text.Check();
    if (read.failure != TextInputFailure::None)
        return ComplainOfText(read, input, path);
    if (read.readAsCp932)
        Complain((path == "-" ? climsg::kStandardInput : path) + climsg::kReadAsCp932);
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

// Decrypts the note into a save's temporary file in one pass; the file takes its name only when
// the tag holds (the status is then kExitSuccess), so nothing unauthenticated is left under a name.
int DecryptInOnePass(const NoteReading& note, const NoteInput& input, const PieceSink& sink)
{
    const NotePassResult result = note.Pass(sink);
    if (result.pass == NotePass::Ok)
        return kExitSuccess;
    return result.pass == NotePass::Stopped ? kExitFileError : ComplainOfPass(result, input);
}

// Encrypts what give hands on, a piece at a time, under password into sink; returns the exit
// status, give's own when it failed. give's last piece is checked before the tag is written.
int SealInto(std::u16string_view password, const PieceSink& sink, const std::function<int(const PieceSink&)>& give)
{
    bool writeFailed = false;
    bool sealFailed = false;
    NoteContainerWriting sealed(ShippedNoteCryptoParams(), password, [&](std::span<const std::uint8_t> piece) {
        writeFailed = !sink(piece);
        return !writeFailed;
    });
    int status = give([&](std::span<const std::uint8_t> piece) {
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

    NoteReading note(FormatOf(input), input, password.View());
    if (!target.ToStandardOutput())
        return WriteProduced(target, [&](const PieceSink& sink) { return DecryptInOnePass(note, input, sink); });
    // Standard output is handed on as it is written: a first pass authenticates the whole note,
    // and only then a second one writes it out.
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
    NoteInput input;
    Password password;
    if (const int status = InputAndPassword(
            path, [&] { return input.Open(path, msg::kOpenFailed); }, options.password, climsg::kPromptAgain, password);
        status != kExitSuccess)
        return status;
    if (const int status = CheckNewPassword(options, password); status != kExitSuccess)
        return status;

    // A first pass decides how the text is read and checks its bytes; a second encodes and
    // seals it, a piece at a time, into the output.
    TextInput text(
        [&](std::span<std::uint8_t> buffer, const PieceTake& take) { return input.ReadInPieces(buffer, take); },
        options.encoding, options.lossy);
    if (const int status = CheckText(text, input, path); status != kExitSuccess)
        return status;
    return WriteProduced(target, [&](const PieceSink& sink) {
        return SealInto(password.View(), sink, [&](const PieceSink& plaintext) {
            const TextInputResult given = text.GiveUtf8(plaintext);
            return given.failure == TextInputFailure::None ? kExitSuccess : ComplainOfText(given, input, path);
        });
    });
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
        [&](const PieceSink& sink) {
            return SealInto(replacement.View(), sink,
                            [&](const PieceSink& plaintext) { return GiveAuthenticatedNote(note, input, plaintext); });
        },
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
    return WriteProduced(target, [&](const PieceSink& sink) {
        return SealInto(password.View(), sink,
                        [&](const PieceSink& plaintext) { return GiveAuthenticatedNote(note, input, plaintext); });
    });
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
