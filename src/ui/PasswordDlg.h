#pragma once

#include "platform/DialogEx.h"

#include <QString>

// Asks for a password: a masked field, a button that shows or hides what was typed, OK and
// Cancel. It returns the text exactly as typed and refuses nothing.
class CPasswordDlg : public CDialogEx {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* parent = nullptr);
    ~CPasswordDlg() override;

    QString m_strPassword;
    bool m_bShowPassword = false;

    void OnBnClickedEye();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
};
