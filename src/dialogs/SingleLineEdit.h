#pragma once

#include <QLineEdit>

class QProxyStyle;

// A one-line edit field whose masking character can be set; 0 shows the text in clear.
// While masked it is closed to input methods, as the toolkit's password fields should be:
// they are told the text is hidden and sensitive and are given none of it.
class CSingleLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSingleLineEdit(QWidget* parent = nullptr);
    ~CSingleLineEdit() override;

    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const { return m_passwordChar; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    char16_t m_passwordChar = 0;
    QProxyStyle* m_maskStyle = nullptr;
};
