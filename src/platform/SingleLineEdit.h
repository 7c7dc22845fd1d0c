#pragma once

#include <QLineEdit>

class QProxyStyle;

// A one-line edit field whose masking character can be set; 0 shows the text in clear.
class CSingleLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSingleLineEdit(QWidget* parent = nullptr);
    ~CSingleLineEdit() override;

    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const { return m_passwordChar; }

private:
    char16_t m_passwordChar = 0;
    QProxyStyle* m_maskStyle = nullptr;
};
