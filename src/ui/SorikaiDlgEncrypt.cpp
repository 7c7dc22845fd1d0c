#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "dialogs/FileDialogs.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "res/Texts.h"
#include "editor/view/QStringUnits.h"

void CSorikaiDlg::OnFileEncryptSave()
{
    QString text = EditField()->text();
    const WipedString wipeText(text);

    CPasswordDlg passwordDialog(this);
    if (passwordDialog.DoModal() != QDialog::Accepted)
        return;
    const QString& password = passwordDialog.m_strPassword;

    QString target;
    if (filekinds::SavesBackAsEncryptedNote(Utf16View(m_strFilePath))) {
        target = m_strFilePath;
    } else {
        target = ChooseFileToSave(this, res::kEncryptedFilters, QStringLiteral("enc"));
        if (target.isEmpty())
            return;
    }

    std::vector<std::uint8_t> container;
    if (!EncryptNote(Utf16View(text), Utf16View(password), container)) {
        ShowMessage(msg::kEncryptFailed);
        return;
    }
    if (const auto failure = SaveDocumentFile(target, container)) {
        ShowFileMessage(*failure);
        return;
    }
    DocumentSaved(target);
    ShowMessage(msg::kEncryptSaved);
}
