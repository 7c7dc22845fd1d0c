#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "platform/FileDialog.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"
#include "text/TextCodec.h"
#include "ui/DocumentFiles.h"
#include "ui/DocumentPaths.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

#include <utility>

namespace {

const char* const kOpenFilter =
    "対応ファイル (*.txt;*.enc)|*.txt;*.enc|テキストファイル (*.txt)|*.txt|暗号化ファイル (*.enc)|*.enc|"
    "すべてのファイル (*.*)|*.*||";
const char* const kSaveAsFilter = "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||";

} // namespace

void CSorikaiDlg::LoadDocument(std::u16string&& text, const QString& path)
{
    // The field takes the decoded text over as it is: no copy, and a leading U+FEFF stays.
    EditField()->setText(std::move(text));
    UpdateCharCount();
    // Written after the text went in, whatever the field reported about it.
    DocumentSaved(path);
}

void CSorikaiDlg::DocumentSaved(const QString& path)
{
    m_strFilePath = path;
    SetWindowText(path);
    EditField()->setCopiesSecret(IsEncryptedNotePath(path));
    m_bModified = false;
}

void CSorikaiDlg::OnFileNew()
{
    SetDlgItemText(IDC_EDIT_TEXT, QString());
    m_strFilePath.clear();
    m_bModified = true;
    UpdateCharCount();
}

void CSorikaiDlg::OnFileOpen()
{
    CFileDialog dialog(true, QString(), QString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, QString::fromUtf8(kOpenFilter));
    if (dialog.DoModal() == IDOK)
        OpenChosenFile(dialog.GetPathName());
}

void CSorikaiDlg::OpenChosenFile(const QString& path)
{
    std::vector<std::uint8_t> bytes;
    std::u16string text;

    if (LowerAscii(CFileDialog::FileExtension(path)) == QStringLiteral("enc")) {
        if (!ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes))
            return;
        CPasswordDlg password;
        if (password.DoModal() != IDOK)
            return;
        if (!DecryptNote(bytes, Utf16View(password.m_strPassword), text)) {
            ShowMessage(msg::kDecryptFailed);
            return;
        }
    } else {
        if (!ReadDocumentFile(path, msg::kOpenFailed, bytes))
            return;
        // An empty file opens as the empty text without decoding.
        if (!bytes.empty() && !DecodeTextBytes(bytes, text)) {
            ShowMessage(msg::kUnreadableEncoding);
            return;
        }
    }
    bytes = std::vector<std::uint8_t>(); // not needed while the text goes into the field
    LoadDocument(std::move(text), path);
}

void CSorikaiDlg::OnFileSaveAs()
{
    const QString text = EditField()->text();
    CFileDialog dialog(false, QStringLiteral("txt"), QStringLiteral("無題.txt"), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       QString::fromUtf8(kSaveAsFilter));
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();

    if (SaveDocumentFile(path, EncodeTextBytes(Utf16View(text))))
        DocumentSaved(path);
}
