#include "dialogs/SingleLineEdit.h"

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

constexpr Qt::InputMethodHints kMaskedHints =
    Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
// Shown on request, the text may be typed through the input method again, which is still
// asked not to learn it.
constexpr Qt::InputMethodHints kShownHints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;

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
        setInputMethodHints(kShownHints);
        setAttribute(Qt::WA_InputMethodEnabled, !isReadOnly());
        return;
    }
    auto* style = new MaskCharacterStyle(ch);
    setStyle(style);
    delete m_maskStyle;
    m_maskStyle = style;
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(kMaskedHints);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant CSingleLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_passwordChar == 0)
        return QLineEdit::inputMethodQuery(query);
    // Masked: an input method that asks anyway learns that it is off, and nothing of the text.
    switch (query) {
    case Qt::ImEnabled:
        return false;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    default:
        return {};
    }
}
