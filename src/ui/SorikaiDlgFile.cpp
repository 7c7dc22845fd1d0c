#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "dialogs/FileDialogs.h"
#include "editor/view/TextEditor.h"
#include "res/Texts.h"
#include "text/TextCodec.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

#include <utility>

void CSorikaiDlg::LoadDocument(std::u16string&& text, const QString& path)
{
    // The field takes the decoded text over as it is: no copy, and a leading U+FEFF stays.
    EditField()->setText(std::move(text));
    m_strFilePath = path;
    setWindowTitle(path);
    UpdateCharCount();
    // Written after the text went in, whatever the field reported about it.
    m_bModified = false;
}

void CSorikaiDlg::DocumentSaved(const QString& path)
{
    m_strFilePath = path;
    setWindowTitle(path);
    m_bModified = false;
}

void CSorikaiDlg::OnFileNew()
{
    EditField()->setText(QString());
    m_strFilePath.clear();
    m_bModified = true;
    UpdateCharCount();
}

void CSorikaiDlg::OnFileOpen()
{
    const QString path = ChooseFileToOpen(this, res::kOpenFilters);
    if (!path.isEmpty())
        OpenChosenFile(path);
}

void CSorikaiDlg::OpenChosenFile(const QString& path)
{
    std::vector<std::uint8_t> bytes;
    std::u16string text;

    if (filekinds::OpenReadsEncryptedNote(Utf16View(path))) {
        if (const auto failure = ReadDocumentFile(path, msg::kEncryptedOpenFailed, bytes)) {
            ShowFileMessage(*failure);
            return;
        }
        CPasswordDlg password(this);
        if (password.DoModal() != QDialog::Accepted)
            return;
        if (!DecryptNote(bytes, Utf16View(password.m_strPassword), text)) {
            ShowMessage(msg::kDecryptFailed);
            return;
        }
    } else {
        if (const auto failure = ReadDocumentFile(path, msg::kOpenFailed, bytes)) {
            ShowFileMessage(*failure);
            return;
        }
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
    const QString path = ChooseFileToSave(this, res::kSaveAsFilters, QStringLiteral("txt"), QString::fromUtf8(res::kUntitledFileName));
    if (path.isEmpty())
        return;

    if (const auto failure = SaveDocumentFile(path, EncodeTextBytes(Utf16View(text))))
        ShowFileMessage(*failure);
    else
        DocumentSaved(path);
}
