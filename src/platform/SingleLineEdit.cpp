#include "platform/SingleLineEdit.h"

#include <QProxyStyle>

namespace {

// Hands the field its own masking character; everything else comes from the application style.
class MaskCharacterStyle : public QProxyStyle {
public:
    explicit MaskCharacterStyle(char16_t ch) : m_ch(ch) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return m_ch;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    char16_t m_ch;
};

} // namespace

CSingleLineEdit::CSingleLineEdit(QWidget* parent) : QLineEdit(parent) {}

CSingleLineEdit::~CSingleLineEdit()
{
    delete m_maskStyle;
}

void CSingleLineEdit::SetPasswordChar(char16_t ch)
{
    m_passwordChar = ch;
    if (ch == 0) {
        setEchoMode(QLineEdit::Normal);
        return;
    }
    auto* style = new MaskCharacterStyle(ch);
    setStyle(style);
    delete m_maskStyle;
    m_maskStyle = style;
    setEchoMode(QLineEdit::Password);
}
