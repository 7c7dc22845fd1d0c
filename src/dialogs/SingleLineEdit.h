#pragma once

#include <QLineEdit>

class QProxyStyle;

// A one-line edit field for a password, whose masking character can be set; 0 shows the text
// in clear. Masked or shown, it stays closed to input methods (as the platforms' password
// fields are): they are told the text is sensitive and are given none of it; pasting still
// works. While masked, a screen reader learns that it is a password field and nothing of its
// text: no events carry characters and reading it gives nothing. Masked or shown, the text never
// leaves it: no copy, cut or drag, and no selection offered to other programs (the primary
// selection of X11); it can still be selected here, to type over.
class CSingleLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSingleLineEdit(QWidget* parent = nullptr);
    ~CSingleLineEdit() override;

    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const { return m_passwordChar; }
    // Whether a screen reader may read the text: only while it is shown on screen.
    bool TextReadable() const { return m_passwordChar == 0 && !m_wiping; }
    // Empties the field and overwrites what it held of the text, telling the screen reader
    // nothing of it; a primary selection of this program that holds any of it is dropped. For
    // the dialog to call before it goes, while its signals still work.
    void ClearAndWipe();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool handleSelectionKey(const QKeyEvent* event);

    char16_t m_passwordChar = 0;
    bool m_wiping = false;
    QProxyStyle* m_maskStyle = nullptr;
};
