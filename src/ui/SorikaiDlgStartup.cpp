#include "ui/SorikaiDlg.h"

#include "editor/view/TextEditor.h"
#include "ui/DocumentFiles.h"
#include "filekinds/FileKinds.h"
#include "ui/Messages.h"
#include "qtsupport/QStringUnits.h"

#include <utility>

bool CSorikaiDlg::OpenFileAtPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const filekinds::StartupKind kind = filekinds::StartupOpenKind(Utf16View(path));
    std::u16string text;
    FileIdentity identity;
    NoteKeyCheck keyCheck;

    if (kind == filekinds::StartupKind::EncryptedNote || kind == filekinds::StartupKind::EarlierNote) {
        const NoteFormat format = kind == filekinds::StartupKind::EncryptedNote ? NoteFormat::Current
                                                                                : NoteFormat::Earlier;
        if (!ReadEncryptedNote(path, format, true, text, identity, keyCheck))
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
