#include "ui/DocumentFiles.h"

#include "storage/AtomicSave.h"
#include "storage/FileRead.h"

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
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

std::optional<FileMessage> ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes)
{
    const ReadResult result = ReadWholeFile(LocalPath(path), bytes);
    if (!result.Ok())
        return ReadFailureMessage(ShownPath(path), result, openFailed);
    return std::nullopt;
}

std::optional<FileMessage> SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    const SaveResult result = SaveFileAtomically(LocalPath(path), bytes);
    if (!result.Saved())
        return SaveFailureMessage(ShownPath(path), result);
    return std::nullopt;
}
