#pragma once

#include "messages/FileMessages.h"
#include "crypto/CiphertextReading.h"
#include "crypto/NoteKeyCheck.h"
#include "storage/ExpectedFile.h"
#include "storage/FileIdentity.h"
#include "storage/FileRead.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file layer's results for the editor's documents, as what the user is to be told; the
// window shows it.

// Reads a plain text document straight into text (storage/TextFileRead.h). When it cannot be
// opened or is not a regular file, the message is openFailed; a file too large is refused before
// it is read; an error while reading, or a change of the file meanwhile, names the file. Nothing
// when it was read; identity is then the file's as it was read. bUnreadable: it has bytes but no
// decoder yields a character from them; text is then empty.
std::optional<FileMessage> ReadTextDocument(const QString& path, const char* openFailed, std::u16string& text,
                                            bool& bUnreadable, FileIdentity* identity = nullptr);

// An encrypted document's file, held open from before its password is asked until its note is
// decrypted from where it lies: the file is never read whole into memory.
class EncryptedDocumentFile {
public:
    // Nothing when it opened; else the message, as ReadTextDocument's with openFailed.
    std::optional<FileMessage> Open(const QString& path, const char* openFailed);
    // Decrypts the note into text and gives the check of its key. The file is read as it is
    // now: another program may have written it while the password was asked. Nothing when it
    // opened; else the message, a read failure naming the file or that decryption failed.
    std::optional<FileMessage> Decrypt(std::u16string_view password, std::u16string& text, NoteKeyCheck& check);
    // The same for a note in the earlier format, whose failures have messages of their own.
    std::optional<FileMessage> DecryptEarlier(std::u16string_view password, std::u16string& text);
    // The file as it was decrypted.
    const FileIdentity& Identity() const { return m_file.Identity(); }

private:
    // Runs decrypt(size, reader) on the file as it is now; its read failure, when it had one,
    // comes back as the message.
    std::optional<FileMessage> Decrypted(
        const std::function<std::optional<FileMessage>(std::uint64_t size, const ContainerReader& read)>& decrypt);

    QString m_path;
    const char* m_openFailed = nullptr;
    FileForReading m_file;
};

// The file at path as it is now, for a save that may replace only that.
ExpectedFile ExpectedDocumentFile(const QString& path);

// What became of a save.
struct DocumentSave {
    std::optional<FileMessage> failure; // nothing when it was saved
    bool bChanged = false;              // refused because the file was not as expected
    FileIdentity written;               // the file saved, when it was
};

// Replaces the file at path with bytes, atomically, only while it is as expected.
DocumentSave SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes,
                              const ExpectedFile& expected = ExpectedFile::NotChecked());

// A file's name as it is shown to the user.
QString ShownDocumentPath(const QString& path);
