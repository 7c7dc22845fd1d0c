#include "ui/SorikaiDlg.h"

#include "dialogs/MessageBox.h"
#include "qtsupport/QStringUnits.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"

bool CSorikaiDlg::ConfirmDiscardOrSave()
{
    if (!m_bModified)
        return true;

    const QMessageBox::StandardButton answer = ShowMessageBox(this, QString::fromUtf8(msg::kSaveChangesQuestion),
                                                              MessageKind::SaveChangesQuestion);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;

    if (filekinds::SavesBackAsEncryptedNote(Utf16View(m_strFilePath)))
        OnFileEncryptSave();
    else
        OnFileSaveAs();
    // The save commands clear the flag only when the file was written.
    return !m_bModified;
}

void CSorikaiDlg::OnFileExit()
{
    if (!ConfirmDiscardOrSave())
        return;
    m_noteKeyCheck.Clear();
    done(Accepted);
}

void CSorikaiDlg::OnClose()
{
    if (!ConfirmDiscardOrSave())
        return;
    m_noteKeyCheck.Clear();
    TemplateDialog::OnClose();
}

void CSorikaiDlg::EndWithSession()
{
    m_noteKeyCheck.Clear();
    done(Rejected);
}
