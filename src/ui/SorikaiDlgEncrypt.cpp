#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "platform/FileDialog.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

namespace {

const char* const kEncryptedFilter = "暗号化ファイル (*.enc)|*.enc|すべてのファイル (*.*)|*.*||";

} // namespace

void CSorikaiDlg::OnFileEncryptSave()
{
    QString text = EditField()->text();
    const WipedString wipeText(text);

    CPasswordDlg passwordDialog;
    if (passwordDialog.DoModal() != IDOK)
        return;
    const QString& password = passwordDialog.m_strPassword;

    QString target;
    if (filekinds::SavesBackAsEncryptedNote(Utf16View(m_strFilePath))) {
        target = m_strFilePath;
    } else {
        CFileDialog dialog(false, QStringLiteral("enc"), QString(), OFN_OVERWRITEPROMPT, QString::fromUtf8(kEncryptedFilter));
        if (dialog.DoModal() != IDOK)
            return;
        target = dialog.GetPathName();
    }

    std::vector<std::uint8_t> container;
    if (!EncryptNote(Utf16View(text), Utf16View(password), container)) {
        ShowMessage(msg::kEncryptFailed);
        return;
    }
    if (!SaveDocumentFile(target, container))
        return;
    DocumentSaved(target);
    ShowMessage(msg::kEncryptSaved);
}
