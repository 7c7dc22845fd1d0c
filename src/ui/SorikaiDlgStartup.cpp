#include "ui/SorikaiDlg.h"

#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "messages/EarlierContainerMessage.h"
#include "editor/view/TextEditor.h"
#include "text/TextCodec.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

#include <utility>

// An empty password is refused here, unlike in the Open command.
bool CSorikaiDlg::AskStartupPassword(QString& password)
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
    std::vector<std::uint8_t> bytes;
    std::u16string text;
    QString password;
    const WipedString wipePassword(password);

    if (kind == filekinds::StartupKind::EncryptedNote) {
        if (const auto failure = ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes)) {
            ShowFileMessage(*failure);
            return false;
        }
        if (!AskStartupPassword(password))
            return false;
        if (!DecryptNote(bytes, Utf16View(password), text)) {
            ShowMessage(msg::kDecryptFailed);
            return false;
        }
    } else if (kind == filekinds::StartupKind::EarlierNote) {
        // The file is not touched before the password is known.
        if (!AskStartupPassword(password) || !ReadEarlierContainer(password, path, text))
            return false;
    } else if (kind == filekinds::StartupKind::PlainText) {
        if (const auto failure = ReadDocumentFile(path, msg::kOpenFailed, bytes)) {
            ShowFileMessage(*failure);
            return false;
        }
        // A file that yields no characters opens as the empty text.
        DecodeTextBytes(bytes, text);
    } else {
        return false;
    }

    bytes = std::vector<std::uint8_t>(); // not needed while the text goes into the field
    LoadDocument(std::move(text), path);
    EditField()->setSelection(0, 0);
    EditField()->ensureCaretVisible();
    return true;
}

bool CSorikaiDlg::ReadEarlierContainer(const QString& password, const QString& path, std::u16string& text)
{
    std::vector<std::uint8_t> bytes;
    if (const auto failure = ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes)) {
        ShowFileMessage(*failure);
        return false;
    }
    const EarlierContainerStatus status = DecryptEarlierContainer(bytes, Utf16View(password), text);
    if (status != EarlierContainerStatus::Ok) {
        ShowMessage(EarlierContainerMessage(status));
        return false;
    }
    return true;
}
