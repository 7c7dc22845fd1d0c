#include "ui/PasswordDlg.h"

#include "dialogs/SingleLineEdit.h"
#include "res/Texts.h"
#include "res/resource.h"
#include "qtsupport/QStringUnits.h"

#include <QPushButton>

namespace {

constexpr char16_t kMaskCharacter = u'\u25CF';

// The button shows a picture; a screen reader tells what it does.
QString EyeButtonName(bool passwordShown)
{
    return QString::fromUtf8(passwordShown ? res::kEyeNameShown : res::kEyeNameMasked);
}

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* owner) : TemplateDialog(IDD_PASSWORD, owner)
{
    connect(Find<QPushButton>(IDC_BUTTON_EYE), &QPushButton::clicked, this, &CPasswordDlg::OnBnClickedEye);
}

CPasswordDlg::~CPasswordDlg()
{
    // The field lets go of the typed text first (wiping it when it held the only copy), so
    // that the copy here is the last one.
    PasswordField()->ClearAndWipe();
    const WipedString wipe(m_strPassword);
}

CSingleLineEdit* CPasswordDlg::PasswordField() const
{
    return Find<CSingleLineEdit>(IDC_EDIT_PASSWORD);
}

bool CPasswordDlg::OnInitDialog()
{
    m_bShowPassword = false;
    PasswordField()->SetPasswordChar(kMaskCharacter);
    Find<QPushButton>(IDC_BUTTON_EYE)->setAccessibleName(EyeButtonName(m_bShowPassword));
    return true;
}

void CPasswordDlg::OnOK()
{
    m_strPassword = PasswordField()->text();
    TemplateDialog::OnOK();
}

void CPasswordDlg::OnBnClickedEye()
{
    CSingleLineEdit* field = PasswordField();
    m_bShowPassword = !m_bShowPassword;
    field->SetPasswordChar(m_bShowPassword ? 0 : kMaskCharacter);
    QPushButton* eye = Find<QPushButton>(IDC_BUTTON_EYE);
    eye->setText(QString::fromUtf8(m_bShowPassword ? res::kEyeCaptionShown : res::kEyeCaptionMasked));
    eye->setAccessibleName(EyeButtonName(m_bShowPassword));
    field->repaint();
}
