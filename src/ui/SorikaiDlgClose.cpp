#include "ui/SorikaiDlg.h"

#include "platform/MessageBox.h"
#include "editor/view/QStringUnits.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"

bool CSorikaiDlg::ConfirmDiscardOrSave()
{
    if (!m_bModified)
        return true;

    const int answer = AfxMessageBox(QString::fromUtf8(msg::kSaveChangesQuestion), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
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
    if (ConfirmDiscardOrSave())
        EndDialog(IDOK);
}

void CSorikaiDlg::OnClose()
{
    if (ConfirmDiscardOrSave())
        CDialogEx::OnClose();
}
