#include "ui/DocumentFiles.h"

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

std::optional<FileMessage> ReadDocumentFile(const QString& path, const char* openFailed,
                                            std::vector<std::uint8_t>& bytes, FileIdentity* identity)
{
    const ReadResult result = ReadWholeFile(LocalPath(path), bytes, identity);
    if (!result.Ok())
        return ReadFailureMessage(ShownPath(path), result, openFailed);
    return std::nullopt;
}

std::optional<FileMessage> ReadTextDocument(const QString& path, const char* openFailed, std::u16string& text,
                                            bool& bUnreadable, FileIdentity* identity)
{
    const TextFileResult result = ReadTextFile(LocalPath(path), text, identity);
    bUnreadable = result.bUnreadable;
    if (!result.read.Ok())
        return ReadFailureMessage(ShownPath(path), result.read, openFailed);
    return std::nullopt;
}

std::optional<FileIdentity> IdentityOfDocumentFile(const QString& path)
{
    return IdentityOfFile(LocalPath(path));
}

DocumentSave SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes, const FileIdentity* expected)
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
