#include "cli/Commands.h"

#include "cli/CliIo.h"
#include "cli/CliMessages.h"
#include "cli/ExitCode.h"
#include "cli/NoteInput.h"
#include "cli/NoteOpening.h"
#include "cli/Password.h"
#include "cli/TextInput.h"
#include "crypto/NoteContainer.h"
#include "crypto/NoteContainerStream.h"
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
int ComplainOfPass(NotePass pass, const NoteInput& input)
{
    if (pass == NotePass::ReadFailed) {
        input.ComplainOfReadFailure();
        return kExitFileError;
    }
    Complain(msg::kDecryptFailed);
    return kExitBadNote;
}

// Verifies the whole note without giving out anything; returns the exit status.
int VerifyNote(const NoteContainerReading& note, const NoteInput& input)
{
    const NotePass pass = note.Pass();
    return pass == NotePass::Ok ? kExitSuccess : ComplainOfPass(pass, input);
}

// Gives the plaintext of a note verified before to sink. A piece is given only while the file
// is still as it was verified, so that nothing unverified goes out. Returns the exit status; a
// sink that stops has told why.
int GiveVerifiedNote(const NoteContainerReading& note, const NoteInput& input, const std::string& path,
                     const PieceSink& sink)
{
    bool changed = false;
    const NotePass pass = note.Pass([&](std::span<const std::uint8_t> piece) {
        changed = !input.Unchanged();
        return !changed && sink(piece);
    });
    if (pass == NotePass::Ok)
        return kExitSuccess;
    if (changed) {
        Complain((path == "-" ? climsg::kStandardInput : path) + climsg::kChangedWhileRead);
        return kExitFileError;
    }
    return pass == NotePass::Stopped ? kExitFileError : ComplainOfPass(pass, input);
}

// The earlier format is read whole, as the editor reads it; returns the exit status.
int OpenEarlierInput(NoteInput& input, std::u16string_view password, std::optional<SecureBytes>& text)
{
    std::vector<std::uint8_t> note; // ciphertext: nothing to wipe
    if (!input.ReadWhole(note))
        return kExitFileError;
    OpenedNote opened = OpenEarlierNote(note, password);
    if (!opened.text) {
        Complain(opened.failure);
        return kExitBadNote;
    }
    text.emplace(std::move(*opened.text));
    return kExitSuccess;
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
    NoteInput input;
    Password password;
    if (const int status = InputAndPassword(
            path, [&] { return input.Open(path, msg::kEncryptedOpenFailed); }, options.password, nullptr, password);
        status != kExitSuccess)
        return status;

    if (input.IsEarlierNote()) {
        std::optional<SecureBytes> text;
        if (const int status = OpenEarlierInput(input, password.View(), text); status != kExitSuccess)
            return status;
        return WriteOutput(target, text->Span()) ? kExitSuccess : kExitFileError;
    }
    // A first pass verifies the whole note; only then a second one writes it out.
    const NoteContainerReading note(ShippedNoteCryptoParams(), input.Size(), input.Reader(), password.View());
    if (const int status = VerifyNote(note, input); status != kExitSuccess)
        return status;
    int status = kExitSuccess;
    const bool written = WriteOutputFrom(target, [&](const PieceSink& sink) {
        status = GiveVerifiedNote(note, input, path, sink);
        return status == kExitSuccess;
    });
    return written ? kExitSuccess : status == kExitSuccess ? kExitFileError : status;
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
    const NoteContainerReading note(ShippedNoteCryptoParams(), input.Size(), input.Reader(), current.View());
    if (const int status = VerifyNote(note, input); status != kExitSuccess)
        return status;
    Password replacement;
    if (const int status = AskPassword(options.newPassword, climsg::kPromptNew, climsg::kPromptNewAgain, replacement);
        status != kExitSuccess)
        return status;
    if (const int status = CheckNewPassword(options, replacement); status != kExitSuccess)
        return status;

    // The note is decrypted and encrypted anew a piece at a time into the temporary file; the
    // old tag is checked again before the new note takes the old one's place.
    int status = kExitSuccess;
    const auto reencrypt = [&](const PieceSink& sink) {
        bool writeFailed = false;
        bool sealFailed = false;
        NoteContainerWriting sealed(ShippedNoteCryptoParams(), replacement.View(),
                                    [&](std::span<const std::uint8_t> piece) {
                                        writeFailed = !sink(piece);
                                        return !writeFailed;
                                    });
        status = GiveVerifiedNote(note, input, path, [&](std::span<const std::uint8_t> piece) {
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
        return status == kExitSuccess;
    };
    // A save made while the new password was typed is not overwritten.
    const bool written = WriteOutputFrom(OutputTarget{path}, reencrypt, &input.Identity());
    return written ? kExitSuccess : status == kExitSuccess ? kExitFileError : status;
}

int RunConvert(const CliOptions& options)
{
    const std::string& path = options.files[0];
    const std::string defaultPath =
        (filekinds::EndsWithExtension(path, ".srk") ? path.substr(0, path.size() - 4) : path) + ".enc";
    const OutputTarget target = ChooseOutput(options, defaultPath);
    if (const int status = CheckOutput(target, path, options.force, true); status != kExitSuccess)
        return status;
    std::vector<std::uint8_t> note;
    if (!ReadInput(path, msg::kEncryptedOpenFailed, note))
        return kExitFileError;
    Password password;
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password); status != kExitSuccess)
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
    if (const int status = AskPassword(options.password, climsg::kPrompt, nullptr, password); status != kExitSuccess)
        return status;
    for (const std::string& path : options.files) {
        // Each line says why; only a file that cannot be read is told of on standard error too.
        NoteInput input;
        const char* failure = msg::kEncryptedOpenFailed;
        std::vector<std::uint8_t> earlier; // ciphertext: nothing to wipe
        if (input.Open(path, msg::kEncryptedOpenFailed)) {
            if (input.IsEarlierNote()) {
                if (input.ReadWhole(earlier))
                    failure = OpenEarlierNote(earlier, password.View()).failure;
            } else {
                const NoteContainerReading note(ShippedNoteCryptoParams(), input.Size(), input.Reader(),
                                                password.View());
                const NotePass pass = note.Pass();
                if (pass == NotePass::ReadFailed)
                    input.ComplainOfReadFailure();
                else
                    failure = pass == NotePass::Ok ? nullptr : msg::kDecryptFailed;
            }
        }
        if (failure == msg::kEncryptedOpenFailed)
            exitCode = kExitFileError;
        else if (failure && exitCode == kExitSuccess)
            exitCode = kExitBadNote;
        std::printf("%s: %s\n", path.c_str(), failure ? OneLine(failure).c_str() : climsg::kVerified);
    }
    return exitCode;
}
