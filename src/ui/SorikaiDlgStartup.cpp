#include "ui/SorikaiDlg.h"

#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "messages/EarlierContainerMessage.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "qtsupport/QStringUnits.h"

#include <utility>

// An empty password is refused at start-up and for a save, unlike in the Open command.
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

bool CSorikaiDlg::OpenFileAtPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const filekinds::StartupKind kind = filekinds::StartupOpenKind(Utf16View(path));
    std::u16string text;
    QString password;
    const WipedString wipePassword(password);
    FileIdentity identity;
    NoteKeyCheck keyCheck;

    if (kind == filekinds::StartupKind::EncryptedNote) {
        EncryptedDocumentFile file;
        if (const auto failure = file.Open(path, msg::kEncryptedOpenFailed)) {
            ShowFileMessage(*failure);
            return false;
        }
        if (!AskPasswordNotEmpty(password))
            return false;
        if (const auto failure = file.Decrypt(Utf16View(password), text, keyCheck)) {
            ShowFileMessage(*failure);
            return false;
        }
        identity = file.Identity();
    } else if (kind == filekinds::StartupKind::EarlierNote) {
        // The file is not touched before the password is known.
        if (!AskPasswordNotEmpty(password) || !ReadEarlierContainer(password, path, text, identity))
            return false;
    } else if (kind == filekinds::StartupKind::PlainText) {
        // A file that yields no characters opens as the empty text.
        bool bUnreadable = false;
        if (const auto failure = ReadTextDocument(path, msg::kOpenFailed, text, bUnreadable, &identity)) {
            ShowFileMessage(*failure);
            return false;
        }
    } else {
        return false;
    }

    LoadDocument(std::move(text), path, identity, kind != filekinds::StartupKind::PlainText, keyCheck);
    EditField()->setSelection(0, 0);
    EditField()->ensureCaretVisible();
    return true;
}

bool CSorikaiDlg::ReadEarlierContainer(const QString& password, const QString& path, std::u16string& text,
                                       FileIdentity& identity)
{
    EncryptedDocumentFile file;
    std::optional<FileMessage> failure = file.Open(path, msg::kEncryptedOpenFailed);
    if (!failure)
        failure = file.DecryptEarlier(Utf16View(password), text);
    if (failure) {
        ShowFileMessage(*failure);
        return false;
    }
    identity = file.Identity();
    return true;
}
