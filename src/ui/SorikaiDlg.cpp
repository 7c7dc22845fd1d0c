#include "ui/SorikaiDlg.h"

#include "editor/view/TextEditor.h"
#include "platform/SystemMenu.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

#include <algorithm>

namespace {

constexpr int kEditMargin = 10;

} // namespace

CSorikaiDlg::CSorikaiDlg(QWidget* parent)
    : CDialogEx(IDD_MAIN_DIALOG, parent),
      m_hIcon(QString::fromUtf8(FindIconResource(IDR_MAINFRAME)))
{
    BuildCommandTable();
    setAcceptDrops(true);
}

CSorikaiDlg::~CSorikaiDlg() = default;

void CSorikaiDlg::BuildCommandTable()
{
    CommandTable& table = Commands();
    table.OnNotify(EN_CHANGE, IDC_EDIT_TEXT, [this] { OnEnChangeEditText(); });
    table.OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    table.OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    table.OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    table.OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
    table.OnCommand(ID_FORMAT_FONT, [this] { OnFormatFont(); });
    table.OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    table.OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    table.OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    table.OnCommand(ID_FILE_ENCRYPT_SAVE, [this] { OnFileEncryptSave(); });
    table.OnCommand(ID_FILE_EXIT, [this] { OnFileExit(); });
}

TextEditor* CSorikaiDlg::EditField() const
{
    return qobject_cast<TextEditor*>(GetDlgItem(IDC_EDIT_TEXT));
}

bool CSorikaiDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    if (CSystemMenu* systemMenu = GetSystemMenu()) {
        const QString about = QString::fromUtf8(FindStringResource(IDS_ABOUTBOX));
        if (!about.isEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    setWindowIcon(m_hIcon);
    if (TextEditor* edit = EditField()) {
        edit->setAccessibleName(QStringLiteral("本文"));
        edit->setAccessibleDescription(QStringLiteral("メモの本文を入力する欄"));
        connect(edit, &TextEditor::fileDropped, this, &CSorikaiDlg::OnDropFile);
    }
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

void CSorikaiDlg::OnSysCommand(UINT nID, std::intptr_t lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialogEx::OnSysCommand(nID, lParam);
}

void CSorikaiDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialogEx::OnSize(nType, cx, cy);
    TextEditor* edit = EditField();
    QWidget* count = GetDlgItem(IDC_STATIC_COUNT);
    if (edit == nullptr || count == nullptr || nType == SIZE_MINIMIZED)
        return;
    if (QSize(cx, cy) == StartClientSize()) {
        edit->setGeometry(StartRect(IDC_EDIT_TEXT));
        count->setGeometry(StartRect(IDC_STATIC_COUNT));
        return;
    }
    // The count is watched while typing: it spans the width below the field, whole at any
    // size, and the field's bottom margin leaves room for it instead of lying under it.
    const int countHeight = std::max(count->heightForWidth(std::max(1, cx)), StartRect(IDC_STATIC_COUNT).height());
    const int countTop = std::max(0, cy - kEditMargin - countHeight);
    edit->setGeometry(kEditMargin, kEditMargin, std::max(0, cx - 2 * kEditMargin), std::max(0, countTop - kEditMargin));
    count->setGeometry(0, countTop, std::max(0, cx), countHeight);
    edit->update();
}
