#include "ui/DocumentFiles.h"

#include "messages/FileMessages.h"
#include "platform/MessageBox.h"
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

void ShowFileMessage(const FileMessage& message)
{
    AfxMessageBox(QString::fromStdString(message.text), message.fileError ? MB_OK | MB_ICONSTOP : MB_OK);
}

// Files are named to the user as the platform writes paths.
std::string ShownPath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

void ShowMessage(const char* text)
{
    AfxMessageBox(QString::fromUtf8(text));
}

bool ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes)
{
    const ReadResult result = ReadWholeFile(LocalPath(path), bytes);
    if (!result.Ok())
        ShowFileMessage(ReadFailureMessage(ShownPath(path), result, openFailed));
    return result.Ok();
}

bool ReadTextDocument(const QString& path, const char* openFailed, std::u16string& text, bool& bUnreadable)
{
    const TextFileResult result = ReadTextFile(LocalPath(path), text);
    if (!result.read.Ok())
        ShowFileMessage(ReadFailureMessage(ShownPath(path), result.read, openFailed));
    bUnreadable = result.bUnreadable;
    return result.read.Ok();
}

bool SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    const SaveResult result = SaveFileAtomically(LocalPath(path), bytes);
    if (!result.Saved())
        ShowFileMessage(SaveFailureMessage(ShownPath(path), result));
    return result.Saved();
}
