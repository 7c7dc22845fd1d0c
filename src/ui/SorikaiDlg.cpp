#include "ui/SorikaiDlg.h"

#include "platform/MultiLineEdit.h"
#include "platform/SystemMenu.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

#include <algorithm>

CSorikaiDlg::CSorikaiDlg(QWidget* parent)
    : CDialogEx(IDD_MAIN_DIALOG, parent),
      m_hIcon(QString::fromUtf8(FindIconResource(IDR_MAINFRAME)))
{
    BuildCommandTable();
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

CMultiLineEdit* CSorikaiDlg::EditField() const
{
    return qobject_cast<CMultiLineEdit*>(GetDlgItem(IDC_EDIT_TEXT));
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
    UpdateCharCount();

    if (m_strStartupPath.isEmpty())
        return true;

    OpenFileAtPath(m_strStartupPath);
    if (CMultiLineEdit* edit = EditField()) {
        edit->SetSel(0, 0);
        edit->ScrollCaret();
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
    if (CMultiLineEdit* edit = EditField()) {
        edit->setGeometry(10, 10, std::max(0, cx - 20), std::max(0, cy - 20));
        edit->update();
    }
}
