#pragma once

#include "crypto/NoteKeyCheck.h"
#include "dialogs/TemplateDialog.h"
#include "storage/ExpectedFile.h"
#include "storage/FileIdentity.h"

#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>
#include <string>

class QLabel;
class TextEditor;
struct FileMessage;

// The main window: the note's text in the edit field, its character count, and the
// document state that the file and encryption commands work on.
class CSorikaiDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CSorikaiDlg(QWidget* parent = nullptr);
    ~CSorikaiDlg() override;

    // Document state.
    QIcon m_hIcon;
    QString m_strFilePath;
    // Set through SetModified(), which tells ModifiedChanged().
    bool m_bModified = false;
    QString m_strStartupPath;
    // The current file as this window read or last wrote it, to see whether something else
    // wrote it since; nothing for a new document.
    std::optional<FileIdentity> m_fileIdentity;
    // What tells the password of the note read from or saved to the current .enc file, for a
    // change of password to be typed twice; the password itself is not kept.
    NoteKeyCheck m_noteKeyCheck;

    void SetModified(bool bModified);

    // Editing (character count, edit commands, font).
    void OnEnChangeEditText();
    void UpdateCharCount();
    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnFormatFont();

    // File commands.
    void OnFileNew();
    void OnFileOpen();
    // The Open command for a path already chosen, by the file dialog or by a drop.
    void OpenChosenFile(const QString& path);
    // A file dropped on the window or its edit field: opened as by Open once the drop is over,
    // so that the file manager is not kept waiting by the password dialog or a message.
    void OnDropFile(const QString& path);
    void OnFileSaveAs();
    void OnFileEncryptSave();

    // Ending the window.
    bool ConfirmDiscardOrSave();
    void OnFileExit();
    // The desktop's session is over and the user has answered for the note: the window ends
    // without a question.
    void EndWithSession();

    // Opening the file named at start-up.
    bool OpenFileAtPath(const QString& path);

    // The About box, from the window menu.
    void OnAboutBox();

    TextEditor* EditField() const;
    QLabel* CountLabel() const;

signals:
    void ModifiedChanged(bool bModified);

protected:
    bool OnInitDialog() override;
    void OnSize(QSize client) override;
    void OnClose() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's command table: every menu action and the field's signals, connected to
    // their handlers.
    void ConnectCommands();
    // The one place where the window tells the user something.
    void ShowMessage(const char* text);
    void ShowFileMessage(const FileMessage& message);
    // Puts a whole new text into the field and makes path, read as identity, the current
    // document; bEncrypted when it was opened from an encrypted note (of either kind), keyCheck
    // is the note's then.
    void LoadDocument(std::u16string&& text, const QString& path, const FileIdentity& identity, bool bEncrypted,
                      const NoteKeyCheck& keyCheck = {});
    // Makes path, written as identity, the current, saved document after a successful save;
    // bEncrypted when the file holds the note encrypted. Copies from such a note are secret.
    // keyCheck is what is kept of its password, empty when the file holds plain text.
    void DocumentSaved(const QString& path, const FileIdentity& identity, bool bEncrypted,
                       const NoteKeyCheck& keyCheck = {});
    // New, Open and a drop replace a note with unsaved text only when the user agrees (or has
    // saved it); an empty note goes without a question.
    bool MayReplaceDocument();
    // Before the note is written back onto its file: when something else replaced or wrote the
    // file since, the user is asked. expected becomes what the save may replace: the file as it
    // is now, or no file when it is gone.
    bool MayOverwriteChangedFile(ExpectedFile& expected);
    // The password to encrypt under: never empty, and typed twice unless it is the note's own.
    bool AskSavePassword(QString& password);
    // An empty password is refused for a save, and at start-up; Open takes one.
    bool AskPasswordNotEmpty(QString& password);
    // The one way the window reads an encrypted note, for Open and start-up and both formats:
    // asks its password and decrypts it from where it lies into text. Every failure is shown
    // here; false when there was one or the user cancelled.
    enum class NoteFormat { Current, Earlier };
    bool ReadEncryptedNote(const QString& path, NoteFormat format, bool bRefuseEmptyPassword, std::u16string& text,
                           FileIdentity& identity, NoteKeyCheck& keyCheck);

    // The font chosen for the edit field; the field uses it while the window lives.
    QFont m_editFont;
};
