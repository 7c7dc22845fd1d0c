#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "platform/FileDialog.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "ui/DocumentPaths.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

namespace {

const char* const kEncryptedFilter = "暗号化ファイル (*.enc)|*.enc|すべてのファイル (*.*)|*.*||";

} // namespace

void CSorikaiDlg::OnFileEncryptSave()
{
    CPasswordDlg passwordDialog;
    if (passwordDialog.DoModal() != IDOK)
        return;
    const QString& password = passwordDialog.m_strPassword;

    QString target;
    if (!m_strFilePath.isEmpty() && IsEncryptedNotePath(m_strFilePath)) {
        target = m_strFilePath;
    } else {
        CFileDialog dialog(false, QStringLiteral("enc"), QString(), OFN_OVERWRITEPROMPT, QString::fromUtf8(kEncryptedFilter));
        if (dialog.DoModal() != IDOK)
            return;
        target = dialog.GetPathName();
    }

    std::vector<std::uint8_t> container;
    // Encrypted from where the field holds the text: no other copy of it is made.
    if (!EncryptNote(EditField()->buffer().Pieces(), Utf16View(password), container)) {
        ShowMessage(msg::kEncryptFailed);
        return;
    }
    if (!SaveDocumentFile(target, container))
        return;
    DocumentSaved(target);
    ShowMessage(msg::kEncryptSaved);
}
