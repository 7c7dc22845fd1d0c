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
#include "qtsupport/QStringUnits.h"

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
        if (!ReadEncryptedNote(path, NoteFormat::Current, false, text, identity, keyCheck))
            return;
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

bool CSorikaiDlg::ReadEncryptedNote(const QString& path, NoteFormat format, bool bRefuseEmptyPassword,
                                    std::u16string& text, FileIdentity& identity, NoteKeyCheck& keyCheck)
{
    // A current note's file is opened before its password is asked: a file that cannot be read
    // is told before anything is typed, and the file held from then on is the one decrypted
    // (taken as it is after the password, as another program may write it meanwhile). An
    // earlier note is not touched before its password is known, as such notes always opened:
    // a missing one is told after the password.
    const bool bOpenFirst = format == NoteFormat::Current;
    EncryptedDocumentFile file;
    const auto opened = [&] {
        const auto failure = file.Open(path, msg::kEncryptedOpenFailed);
        if (failure)
            ShowFileMessage(*failure);
        return !failure;
    };
    if (bOpenFirst && !opened())
        return false;
    QString password;
    const WipedString wipePassword(password);
    if (bRefuseEmptyPassword) {
        if (!AskPasswordNotEmpty(password))
            return false;
    } else {
        CPasswordDlg dialog(this);
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        password = dialog.m_strPassword;
    }
    if (!bOpenFirst && !opened())
        return false;
    const auto failure = format == NoteFormat::Current ? file.Decrypt(Utf16View(password), text, keyCheck)
                                                       : file.DecryptEarlier(Utf16View(password), text);
    if (failure) {
        ShowFileMessage(*failure);
        return false;
    }
    identity = file.Identity();
    return true;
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
