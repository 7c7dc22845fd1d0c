#include "ui/SorikaiDlg.h"

#include "crypto/NoteContainer.h"
#include "dialogs/FileDialogs.h"
#include "editor/view/TextEditor.h"
#include "res/Texts.h"
#include "text/LargeBuffer.h"
#include "text/TextCodec.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "ui/PasswordDlg.h"
#include "editor/view/QStringUnits.h"

#include <utility>

void CSorikaiDlg::LoadDocument(std::u16string&& text, const QString& path, const FileIdentity& identity,
                               bool bEncrypted, const NoteKeyCheck& keyCheck)
{
    // The field takes the decoded text over as it is: no copy, and a leading U+FEFF stays.
    EditField()->setText(std::move(text));
    UpdateCharCount();
    // Written after the text went in, whatever the field reported about it.
    DocumentSaved(path, identity, bEncrypted, keyCheck);
}

void CSorikaiDlg::DocumentSaved(const QString& path, const FileIdentity& identity, bool bEncrypted,
                                const NoteKeyCheck& keyCheck)
{
    m_strFilePath = path;
    m_fileIdentity = identity;
    m_noteKeyCheck = keyCheck;
    setWindowTitle(path);
    // Copies from a note that was encrypted ask clipboard managers to keep no history of them.
    EditField()->setCopiesSecret(bEncrypted);
    SetModified(false);
}

bool CSorikaiDlg::MayReplaceDocument()
{
    return EditField()->buffer().Length() == 0 || ConfirmDiscardOrSave();
}

void CSorikaiDlg::OnFileNew()
{
    if (!MayReplaceDocument())
        return;
    EditField()->setText(QString());
    m_strFilePath.clear();
    m_fileIdentity.reset();
    m_noteKeyCheck.Clear();
    // The new text is no longer the encrypted note's.
    EditField()->setCopiesSecret(false);
    SetModified(true);
    UpdateCharCount();
}

// Asked before the file dialog, as other editors do: the answer may save the note first.
void CSorikaiDlg::OnFileOpen()
{
    if (!MayReplaceDocument())
        return;
    const QString path = ChooseFileToOpen(this, res::kOpenFilters);
    if (!path.isEmpty())
        OpenChosenFile(path);
}

void CSorikaiDlg::OpenChosenFile(const QString& path)
{
    std::u16string text;
    FileIdentity identity;
    NoteKeyCheck keyCheck;

    const bool bEncrypted = filekinds::OpenReadsEncryptedNote(Utf16View(path));
    if (bEncrypted) {
        EncryptedDocumentFile file;
        if (const auto failure = file.Open(path, msg::kEncryptedOpenFailed)) {
            ShowFileMessage(*failure);
            return;
        }
        CPasswordDlg password(this);
        if (password.DoModal() != QDialog::Accepted)
            return;
        if (const auto failure = file.Decrypt(Utf16View(password.m_strPassword), text, keyCheck)) {
            ShowFileMessage(*failure);
            return;
        }
        identity = file.Identity();
    } else {
        bool bUnreadable = false;
        if (const auto failure = ReadTextDocument(path, msg::kOpenFailed, text, bUnreadable, &identity)) {
            ShowFileMessage(*failure);
            return;
        }
        // An empty file opens as the empty text.
        if (bUnreadable) {
            ShowMessage(msg::kUnreadableEncoding);
            return;
        }
    }
    LoadDocument(std::move(text), path, identity, bEncrypted, keyCheck);
}

void CSorikaiDlg::OnFileSaveAs()
{
    const QString path = ChooseFileToSave(this, res::kSaveAsFilters, QStringLiteral("txt"),
                                          QString::fromUtf8(res::kUntitledFileName));
    if (path.isEmpty())
        return;

    // Encoded from where the field holds the text: no other copy of it is made.
    std::vector<std::uint8_t> bytes = EncodeTextBytes(EditField()->buffer().Pieces());
    const DocumentSave save = SaveDocumentFile(path, bytes);
    WipeAndRelease(bytes);
    if (save.failure) {
        ShowFileMessage(*save.failure);
        return;
    }
    // The file holds plain text now: a later encryption of it is its first.
    DocumentSaved(path, save.written, false);
}
