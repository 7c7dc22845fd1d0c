#include "ui/SorikaiDlg.h"

#include "crypto/EarlierContainer.h"
#include "crypto/NoteContainer.h"
#include "messages/EarlierContainerMessage.h"
#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "ui/DocumentPaths.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

#include <utility>

namespace {

// Asks for the password of a note opened at start-up; an empty one is refused here.
bool AskStartupPassword(QWidget* parent, QString& password)
{
    CPasswordDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (dialog.m_strPassword.isEmpty()) {
        ShowMessage(msg::kEnterPassword);
        return false;
    }
    password = dialog.m_strPassword;
    return true;
}

} // namespace

bool CSorikaiDlg::OpenFileAtPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString extension = LowerAscii(ExtensionAfterLastDot(path));
    std::u16string text;
    QString password;
    const WipedString wipePassword(password);

    if (extension == QStringLiteral("enc")) {
        std::vector<std::uint8_t> bytes;
        if (!ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes) || !AskStartupPassword(nullptr, password))
            return false;
        if (!DecryptNote(bytes, Utf16View(password), text)) {
            ShowMessage(msg::kDecryptFailed);
            return false;
        }
    } else if (extension == QStringLiteral("srk")) {
        // The file is not touched before the password is known.
        if (!AskStartupPassword(this, password) || !ReadEarlierContainer(password, path, text))
            return false;
    } else if (extension == QStringLiteral("txt")) {
        // A file that yields no characters opens as the empty text.
        bool bUnreadable = false;
        if (!ReadTextDocument(path, msg::kOpenFailed, text, bUnreadable))
            return false;
    } else {
        return false;
    }

    LoadDocument(std::move(text), path);
    EditField()->setSelection(0, 0);
    EditField()->ensureCaretVisible();
    return true;
}

bool CSorikaiDlg::ReadEarlierContainer(const QString& password, const QString& path, std::u16string& text)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes))
        return false;
    const EarlierContainerStatus status = DecryptEarlierContainer(bytes, Utf16View(password), text);
    if (status != EarlierContainerStatus::Ok) {
        ShowMessage(EarlierContainerMessage(status));
        return false;
    }
    return true;
}
