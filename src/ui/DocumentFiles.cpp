#include "ui/DocumentFiles.h"

#include "platform/FileIo.h"
#include "platform/MessageBox.h"
#include "ui/Messages.h"

void ShowMessage(const char* text)
{
    AfxMessageBox(QString::fromUtf8(text));
}

bool ReadDocumentFile(const QString& path, const char* openFailed, std::vector<std::uint8_t>& bytes)
{
    CFileReader file;
    if (!file.Open(path)) {
        ShowMessage(openFailed);
        return false;
    }
    if (file.GetLength() > kMaxFileLength) {
        file.Close();
        ShowMessage(msg::kFileTooLarge);
        return false;
    }
    if (file.GetLength() > 0 && !file.ReadAll(bytes))
        return false;
    file.Close();
    return true;
}

bool SaveDocumentFile(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    switch (SaveFileAtomically(path, bytes)) {
    case SaveResult::CannotOpen:
        ShowMessage(msg::kSaveFailed);
        return false;
    case SaveResult::Failed:
        return false;
    case SaveResult::Saved:
        break;
    }
    return true;
}
