#include "ui/SorikaiDlg.h"

#include "dialogs/FontDialog.h"
#include "qtsupport/RepaintAfterText.h"
#include "editor/view/TextEditor.h"
#include "ui/Messages.h"

#include <QLabel>

void CSorikaiDlg::OnEnChangeEditText()
{
    SetModified(true);
    UpdateCharCount();
}

void CSorikaiDlg::SetModified(bool bModified)
{
    if (m_bModified == bModified)
        return;
    m_bModified = bModified;
    emit ModifiedChanged(bModified);
}

void CSorikaiDlg::UpdateCharCount()
{
    // The field keeps its length, so a keystroke costs the same in a long text as in a short one.
    const int count = EditField()->textLength();
    const QString shown = QString::fromUtf8(msg::kCountFormat).arg(count);
    if (CountLabel()->text() != shown)
        RepaintAfterText(CountLabel());
    CountLabel()->setText(shown);
}

void CSorikaiDlg::OnEditUndo()
{
    EditField()->undo();
}
void CSorikaiDlg::OnEditCut()
{
    EditField()->cut();
}
void CSorikaiDlg::OnEditCopy()
{
    EditField()->copy();
}
void CSorikaiDlg::OnEditPaste()
{
    EditField()->paste();
}

void CSorikaiDlg::OnFormatFont()
{
    TextEditor* edit = EditField();
    if (edit == nullptr)
        return;

    const std::optional<QFont> chosen = ChooseFont(this, edit->font());
    if (!chosen)
        return;
    m_editFont = *chosen;
    edit->setFont(m_editFont);
    edit->update();
}
