#include "ui/SorikaiDlg.h"

#include "platform/FontDialog.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"
#include "ui/Messages.h"

void CSorikaiDlg::OnEnChangeEditText()
{
    m_bModified = true;
    UpdateCharCount();
}

void CSorikaiDlg::UpdateCharCount()
{
    // The field keeps its length, so a keystroke costs the same in a long text as in a short one.
    const int count = EditField()->textLength();
    SetDlgItemText(IDC_STATIC_COUNT, QString::fromUtf8(msg::kCountFormat).arg(count));
}

void CSorikaiDlg::OnEditUndo() { EditField()->undo(); }
void CSorikaiDlg::OnEditCut() { EditField()->cut(); }
void CSorikaiDlg::OnEditCopy() { EditField()->copy(); }
void CSorikaiDlg::OnEditPaste() { EditField()->paste(); }

void CSorikaiDlg::OnFormatFont()
{
    TextEditor* edit = EditField();
    if (edit == nullptr)
        return;

    const LOGFONT current = LogFontFromFont(edit->font());
    CFontDialog dialog(&current, CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() != IDOK)
        return;

    LOGFONT chosen;
    dialog.GetCurrentFont(&chosen);
    m_editFont = FontFromLogFont(chosen);
    edit->setFont(m_editFont);
    edit->update();
}
