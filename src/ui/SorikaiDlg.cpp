#include "ui/SorikaiDlg.h"

#include "dialogs/MessageBox.h"
#include "editor/view/TextEditor.h"
#include "messages/FileMessages.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

constexpr int kEditMargin = 10;

} // namespace

CSorikaiDlg::CSorikaiDlg(QWidget* parent)
    : TemplateDialog(IDD_MAIN_DIALOG, parent), m_hIcon(QString::fromUtf8(FindIconResource(IDR_MAINFRAME)))
{
    setAcceptDrops(true);
}

CSorikaiDlg::~CSorikaiDlg() = default;

void CSorikaiDlg::ConnectCommands()
{
    TextEditor* edit = EditField();
    connect(edit, &TextEditor::changed, this, &CSorikaiDlg::OnEnChangeEditText);
    // Escape in the field, as the close box.
    connect(edit, &TextEditor::closeRequested, this, &CSorikaiDlg::OnClose);
    connect(edit, &TextEditor::fileDropped, this, &CSorikaiDlg::OnDropFile);

    const auto on = [this](const char* action, void (CSorikaiDlg::*handler)()) {
        connect(Find<QAction>(action), &QAction::triggered, this, handler);
    };
    on(ID_FILE_NEW, &CSorikaiDlg::OnFileNew);
    on(ID_FILE_OPEN, &CSorikaiDlg::OnFileOpen);
    on(ID_FILE_SAVE_AS, &CSorikaiDlg::OnFileSaveAs);
    on(ID_FILE_ENCRYPT_SAVE, &CSorikaiDlg::OnFileEncryptSave);
    on(ID_FILE_EXIT, &CSorikaiDlg::OnFileExit);
    on(ID_EDIT_UNDO, &CSorikaiDlg::OnEditUndo);
    on(ID_EDIT_CUT, &CSorikaiDlg::OnEditCut);
    on(ID_EDIT_COPY, &CSorikaiDlg::OnEditCopy);
    on(ID_EDIT_PASTE, &CSorikaiDlg::OnEditPaste);
    on(ID_FORMAT_FONT, &CSorikaiDlg::OnFormatFont);
    // ID_VIEW_CHAR_COUNT (文字数を表示) is left unconnected on purpose: the count is always shown.
    if (QAction* about = Find<QAction>(IDM_ABOUTBOX))
        connect(about, &QAction::triggered, this, &CSorikaiDlg::OnAboutBox);
}

TextEditor* CSorikaiDlg::EditField() const
{
    return Find<TextEditor>(IDC_EDIT_TEXT);
}

QLabel* CSorikaiDlg::CountLabel() const
{
    return Find<QLabel>(IDC_STATIC_COUNT);
}

void CSorikaiDlg::ShowMessage(const char* text)
{
    ShowMessageBox(this, QString::fromUtf8(text));
}

void CSorikaiDlg::ShowFileMessage(const FileMessage& message)
{
    ShowMessageBox(this, QString::fromStdString(message.text),
                   message.fileError ? MessageKind::FileError : MessageKind::Notice);
}

bool CSorikaiDlg::OnInitDialog()
{
    if (QMenu* windowMenu = this->windowMenu()) {
        const QString about = QString::fromUtf8(FindStringResource(IDS_ABOUTBOX));
        if (!about.isEmpty()) {
            windowMenu->addSeparator();
            windowMenu->addAction(about)->setObjectName(QString::fromLatin1(IDM_ABOUTBOX));
        }
    }
    ConnectCommands();

    setWindowIcon(m_hIcon);
    UpdateCharCount();

    if (m_strStartupPath.isEmpty())
        return true;

    OpenFileAtPath(m_strStartupPath);
    if (TextEditor* edit = EditField()) {
        edit->setSelection(0, 0);
        edit->ensureCaretVisible();
        edit->setFocus();
    }
    return false;
}

void CSorikaiDlg::OnAboutBox()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CSorikaiDlg::OnSize(QSize client)
{
    TextEditor* edit = EditField();
    QLabel* count = CountLabel();
    if (client == templateClientSize()) {
        edit->setGeometry(templateRect(IDC_EDIT_TEXT));
        count->setGeometry(templateRect(IDC_STATIC_COUNT));
        return;
    }
    const int cx = client.width();
    const int cy = client.height();
    // The count is watched while typing: it spans the width below the field, whole at any
    // size, and the field's bottom margin leaves room for it instead of lying under it.
    const int countHeight = std::max(count->heightForWidth(std::max(1, cx)), templateRect(IDC_STATIC_COUNT).height());
    const int countTop = std::max(0, cy - kEditMargin - countHeight);
    edit->setGeometry(kEditMargin, kEditMargin, std::max(0, cx - 2 * kEditMargin), std::max(0, countTop - kEditMargin));
    count->setGeometry(0, countTop, std::max(0, cx), countHeight);
    edit->update();
}
