#pragma once

#include "dialogs/TemplateDialog.h"

#include <QString>

class CSingleLineEdit;

// Asks for a password: a masked field, a button that shows or hides what was typed, OK and
// Cancel. It returns the text exactly as typed and refuses nothing.
class CPasswordDlg : public TemplateDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* owner);
    ~CPasswordDlg() override;

    // The field's text as OK took it.
    QString m_strPassword;
    bool m_bShowPassword = false;

    void OnBnClickedEye();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CSingleLineEdit* PasswordField() const;
};
