#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "dialogs/FileDialogs.h"
#include "dialogs/MessageBox.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "res/Texts.h"
#include "qtsupport/QStringUnits.h"

bool CSorikaiDlg::MayOverwriteChangedFile(ExpectedFile& expected)
{
    expected = ExpectedDocumentFile(m_strFilePath);
    // A file that is gone is written again unasked, as is the file this window read or wrote;
    // the save is refused if a file appears or changes meanwhile.
    if (expected.Expects() != ExpectedFile::State::Unchanged || expected.MetBy(m_fileIdentity))
        return true;
    const QString question = QString::fromUtf8(msg::kReplaceChangedFileQuestion).arg(ShownDocumentPath(m_strFilePath));
    return ShowMessageBox(this, question, MessageKind::ReplaceQuestion) == QMessageBox::Yes;
}

bool CSorikaiDlg::AskPasswordNotEmpty(QString& password)
{
    CPasswordDlg dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    if (dialog.m_strPassword.isEmpty()) {
        ShowMessage(msg::kEnterPassword);
        return false;
    }
    password = dialog.m_strPassword;
    return true;
}

// One slip of the finger would lock the note under a password nobody knows: a password the
// note has not had before, on its first encryption or as a change, is typed a second time.
bool CSorikaiDlg::AskSavePassword(QString& password)
{
    if (!AskPasswordNotEmpty(password))
        return false;
    if (m_noteKeyCheck.Matches(Utf16View(password)))
        return true;
    ShowMessage(m_noteKeyCheck.Empty() ? msg::kConfirmFirstPassword : msg::kConfirmNewPassword);
    CPasswordDlg again(this);
    if (again.DoModal() != QDialog::Accepted)
        return false;
    if (again.m_strPassword != password) {
        ShowMessage(msg::kPasswordsDiffer);
        return false;
    }
    return true;
}

void CSorikaiDlg::OnFileEncryptSave()
{
    // Asked before the password, so that no password is typed for a save the user turns down.
    const bool bSavesBack = filekinds::SavesBackAsEncryptedNote(Utf16View(m_strFilePath));
    ExpectedFile expected = ExpectedFile::NotChecked();
    if (bSavesBack && !MayOverwriteChangedFile(expected))
        return;
    QString password;
    const WipedString wipePassword(password);
    if (!AskSavePassword(password))
        return;

    QString target;
    if (bSavesBack) {
        target = m_strFilePath;
    } else {
        target = ChooseFileToSave(this, res::kEncryptedFilters, QStringLiteral("enc"));
        if (target.isEmpty())
            return;
    }

    std::vector<std::uint8_t> container;
    NoteKeyCheck keyCheck;
    // Encrypted from where the field holds the text: no other copy of it is made. The container
    // is opened again before it replaces anything.
    const auto pieces = EditField()->buffer().Pieces();
    if (!EncryptNote(TextPieces(pieces), Utf16View(password), container)
        || !VerifyNote(container, Utf16View(password), TextPieces(pieces), &keyCheck)) {
        ShowMessage(msg::kEncryptFailed);
        return;
    }
    DocumentSave save = SaveDocumentFile(target, container, expected);
    // Written, or made where there was none, by something else while the key was derived:
    // asked again.
    while (bSavesBack && save.bChanged) {
        if (!MayOverwriteChangedFile(expected))
            return;
        save = SaveDocumentFile(target, container, expected);
    }
    if (save.failure) {
        ShowFileMessage(*save.failure);
        return;
    }
    DocumentSaved(target, save.written, true, keyCheck);
    ShowMessage(msg::kEncryptSaved);
}
