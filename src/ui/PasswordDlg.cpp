#include "ui/PasswordDlg.h"

#include "platform/SingleLineEdit.h"
#include "res/resource.h"
#include "editor/view/QStringUnits.h"

namespace {

constexpr char16_t kMaskCharacter = u'\u25CF';

// The button shows a picture; a screen reader tells what it does.
QString EyeButtonName(bool passwordShown)
{
    return passwordShown ? QStringLiteral("パスワードを隠す") : QStringLiteral("パスワードを表示");
}

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : CDialogEx(IDD_PASSWORD, parent)
{
    Commands().OnCommand(IDC_BUTTON_EYE, [this] { OnBnClickedEye(); });
}

CPasswordDlg::~CPasswordDlg()
{
    // The field lets go of the typed text first (wiping it when it held the only copy), so
    // that the copy here is the last one.
    if (auto* field = qobject_cast<CSingleLineEdit*>(GetDlgItem(IDC_EDIT_PASSWORD)))
        field->ClearAndWipe();
    const WipedString wipe(m_strPassword);
}

bool CPasswordDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_bShowPassword = false;
    if (auto* field = qobject_cast<CSingleLineEdit*>(GetDlgItem(IDC_EDIT_PASSWORD))) {
        field->SetPasswordChar(kMaskCharacter);
        field->setAccessibleName(QStringLiteral("パスワード"));
    }
    GetDlgItem(IDC_BUTTON_EYE)->setAccessibleName(EyeButtonName(m_bShowPassword));
    return true;
}

void CPasswordDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate)
        m_strPassword = GetDlgItemText(IDC_EDIT_PASSWORD);
    else
        SetDlgItemText(IDC_EDIT_PASSWORD, m_strPassword);
}

void CPasswordDlg::OnBnClickedEye()
{
    auto* field = qobject_cast<CSingleLineEdit*>(GetDlgItem(IDC_EDIT_PASSWORD));
    if (field == nullptr)
        return;
    m_bShowPassword = !m_bShowPassword;
    field->SetPasswordChar(m_bShowPassword ? 0 : kMaskCharacter);
    SetDlgItemText(IDC_BUTTON_EYE, m_bShowPassword ? QStringLiteral("🙈") : QStringLiteral("👁"));
    GetDlgItem(IDC_BUTTON_EYE)->setAccessibleName(EyeButtonName(m_bShowPassword));
    field->repaint();
}
