#include "ui/DocumentFiles.h"

#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "messages/EarlierContainerMessage.h"
#include "messages/NoteMessages.h"
#include "storage/AtomicSave.h"
#include "storage/FileRead.h"
#include "storage/TextFileRead.h"

#include <QDir>
#include <QFile>

namespace {

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Files are named to the user as the platform writes paths.
std::string ShownPath(const QString& path)
{
    return ShownDocumentPath(path).toStdString();
}

} // namespace

std::optional<FileMessage> ReadTextDocument(const QString& path, const char* openFailed, std::u16string& text,
                                            bool& bUnreadable, FileIdentity* identity)
{
    const TextFileResult result = ReadTextFile(LocalPath(path), text, identity);
    bUnreadable = result.bUnreadable;
    if (!result.read.Ok())
        return ReadFailureMessage(ShownPath(path), result.read, openFailed);
    return std::nullopt;
}

std::optional<FileMessage> EncryptedDocumentFile::Open(const QString& path, const char* openFailed)
{
    m_path = path;
    m_openFailed = openFailed;
    if (const ReadResult opened = m_file.Open(LocalPath(path)); !opened.Ok())
        return ReadFailureMessage(ShownPath(path), opened, openFailed);
    return std::nullopt;
}

std::optional<FileMessage> EncryptedDocumentFile::Decrypt(std::u16string_view password, std::u16string& text,
                                                          NoteKeyCheck& check)
{
    return Decrypted([&](std::uint64_t size, const ContainerReader& read) -> std::optional<FileMessage> {
        const NoteContainerReading note(ShippedNoteCryptoParams(), size, read, password);
        if (note.DecodeInto(text, &check) == NotePass::Ok)
            return std::nullopt;
        return FileMessage{msg::kDecryptFailed};
    });
}

std::optional<FileMessage> EncryptedDocumentFile::DecryptEarlier(std::u16string_view password, std::u16string& text)
{
    return Decrypted([&](std::uint64_t size, const ContainerReader& read) -> std::optional<FileMessage> {
        const EarlierContainerReading note(kEarlierKeyIterations, size, read, password);
        const EarlierContainerStatus status = note.DecodeInto(text);
        if (status == EarlierContainerStatus::Ok)
            return std::nullopt;
        return FileMessage{EarlierContainerMessage(status)};
    });
}

std::optional<FileMessage> EncryptedDocumentFile::Decrypted(
    const std::function<std::optional<FileMessage>(std::uint64_t size, const ContainerReader& read)>& decrypt)
{
    ReadResult read = m_file.TakeStateAgain();
    if (read.Ok()) {
        const ContainerReader reader = [&](std::uint64_t offset, std::span<std::uint8_t> into) {
            read = m_file.ReadAt(offset, into);
            return read.Ok();
        };
        std::optional<FileMessage> failure = decrypt(static_cast<std::uint64_t>(Identity().size), reader);
        if (!failure || read.Ok())
            return failure;
    }
    return ReadFailureMessage(ShownPath(m_path), read, m_openFailed);
}

ExpectedFile ExpectedDocumentFile(const QString& path)
{
    return ExpectedFile::AsFoundAt(LocalPath(path));
}

DocumentSave SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes, const ExpectedFile& expected)
{
    const SaveResult result = SaveFileAtomically(LocalPath(path), bytes, expected);
    if (!result.Saved())
        return {SaveFailureMessage(ShownPath(path), result), result.failure == SaveFailure::Changed};
    return {std::nullopt, false, result.written};
}

QString ShownDocumentPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
