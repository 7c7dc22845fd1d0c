#include "ui/PasswordDlg.h"

#include "dialogs/SingleLineEdit.h"
#include "res/Texts.h"
#include "res/resource.h"
#include "qtsupport/QStringUnits.h"

#include <QPushButton>

namespace {

constexpr char16_t kMaskCharacter = u'\u25CF';

} // namespace

CPasswordDlg::CPasswordDlg(QWidget* owner) : TemplateDialog(IDD_PASSWORD, owner)
{
    // A toggle, checked while the password is shown: a screen reader says which state a press
    // left, which a picture and a push button do not tell.
    QPushButton* eye = Find<QPushButton>(IDC_BUTTON_EYE);
    eye->setCheckable(true);
    eye->setAccessibleName(QString::fromUtf8(res::kEyeName));
    connect(eye, &QPushButton::clicked, this, &CPasswordDlg::OnBnClickedEye);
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
    Find<QPushButton>(IDC_BUTTON_EYE)->setChecked(false);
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
    // A click has checked or unchecked it already; a call from elsewhere has not.
    eye->setChecked(m_bShowPassword);
    field->repaint();
}
