#include "dialogs/SingleLineEdit.h"

#include "editor/buffer/TextBuffer.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextEditorAccessible.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>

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

constexpr Qt::InputMethodHints kHints = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
    | Qt::ImhNoAutoUppercase;

// More than the undo steps of any password typed: each keeps a character.
constexpr int kHistoryOverwrite = 4096;

// The field as a screen reader sees it. The accessibility bridge sends text events and answers
// text questions only for an object with a text interface, so the masked field has none.
class AccessibleSingleLineEdit : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleSingleLineEdit(CSingleLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return Edit()->TextReadable() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.focusable = true;
        state.selectableText = Edit()->TextReadable();
        state.passwordEdit = Edit()->GetPasswordChar() != 0;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return Edit()->TextReadable() ? Edit()->text() : QString();
        if (type == QAccessible::Name)
            return Edit()->accessibleName();
        return QAccessibleWidget::text(type);
    }

    QString text(int start, int end) const override { return Edit()->text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    void selection(int index, int* start, int* end) const override
    {
        const bool has = index == 0 && Edit()->hasSelectedText();
        *start = has ? Edit()->selectionStart() : 0;
        *end = has ? Edit()->selectionEnd() : 0;
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int start, int end) override { Edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Unit(offset, type, UnitSide::At, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Unit(offset, type, UnitSide::Before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Unit(offset, type, UnitSide::After, start, end);
    }

private:
    CSingleLineEdit* Edit() const { return static_cast<CSingleLineEdit*>(widget()); }

    QString Unit(int offset, QAccessible::TextBoundaryType type, UnitSide side, int* start, int* end) const
    {
        TextBuffer buffer;
        buffer.Assign(Utf16View(Edit()->text()));
        return AccessibleUnit(buffer, offset, type, side, start, end);
    }
};

// The moves that drop a selection; the toolkit's field handles them without offering anything.
constexpr QKeySequence::StandardKey kPlainMoves[] = {
    QKeySequence::MoveToNextChar,     QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine,  QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
};

// Whether a key replaces or drops the selection in the toolkit's field, so that nothing is left
// selected for it to offer afterwards.
bool EndsSelection(const QKeyEvent* event)
{
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && !text.isEmpty() && (text[0].isPrint() || text[0].isSurrogate()))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste))
        return true;
    return std::any_of(std::begin(kPlainMoves), std::end(kPlainMoves),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

QAccessibleInterface* SingleLineEditAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* edit = qobject_cast<CSingleLineEdit*>(object))
        return new AccessibleSingleLineEdit(edit);
    return nullptr;
}

} // namespace

CSingleLineEdit::CSingleLineEdit(QWidget* parent) : QLineEdit(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(SingleLineEditAccessibleFactory);
        return true;
    }();
    (void)installed;
    setInputMethodHints(kHints);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setDragEnabled(false);
}

CSingleLineEdit::~CSingleLineEdit()
{
    delete m_maskStyle;
}

void CSingleLineEdit::SetPasswordChar(char16_t ch)
{
    m_passwordChar = ch;
    if (ch == 0) {
        setEchoMode(QLineEdit::Normal);
    } else {
        auto* style = new MaskCharacterStyle(ch);
        setStyle(style);
        delete m_maskStyle;
        m_maskStyle = style;
        setEchoMode(QLineEdit::Password);
    }
    // The toolkit turns input methods back on for a field that shows its text.
    setInputMethodHints(kHints);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CSingleLineEdit::ClearAndWipe()
{
    const QScopedValueRollback<bool> quiet(m_wiping, true);
    QString held = text();
    // Whoever put it there, a part of the password is not served to other programs any longer.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsSelection()) {
        QString offered = clipboard->text(QClipboard::Selection);
        if (!offered.isEmpty() && held.contains(offered))
            clipboard->clear(QClipboard::Selection);
        WipeString(offered);
    }
    setText(QString());
    WipeString(held);
    // The undo history keeps each character typed or deleted, in storage that it reuses once
    // cleared: as many blanks typed after it overwrite them.
    insert(QString(kHistoryOverwrite, u' '));
    setText(QString());
}

QVariant CSingleLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // An input method that asks anyway learns that it is off, and nothing of the text.
    switch (query) {
    case Qt::ImEnabled: return false;
    case Qt::ImHints: return static_cast<int>(inputMethodHints());
    default: return {};
    }
}

// The toolkit's field offers whatever is selected after each key it knows and copies on Ctrl+C,
// Ctrl+X and Ctrl+K: the keys that select or take text out are done here, by calls that offer
// nothing, and with a selection only the keys that replace or drop it reach the toolkit.
void CSingleLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (handleSelectionKey(event)) {
        event->accept();
        return;
    }
    if (hasSelectedText() && !EndsSelection(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool CSingleLineEdit::handleSelectionKey(const QKeyEvent* event)
{
    const auto is = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    // Masked, a word move would tell where the spaces are: it goes to the end instead.
    const bool words = echoMode() == QLineEdit::Normal;
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    if (is(QKeySequence::Copy) || is(QKeySequence::Cut))
        return true;
    if (is(QKeySequence::SelectAll))
        selectAll();
    else if (is(QKeySequence::SelectNextChar))
        leftToRight ? cursorForward(true) : cursorBackward(true);
    else if (is(QKeySequence::SelectPreviousChar))
        leftToRight ? cursorBackward(true) : cursorForward(true);
    else if (is(QKeySequence::SelectNextWord))
        words ? (leftToRight ? cursorWordForward(true) : cursorWordBackward(true)) : end(true);
    else if (is(QKeySequence::SelectPreviousWord))
        words ? (leftToRight ? cursorWordBackward(true) : cursorWordForward(true)) : home(true);
    else if (is(QKeySequence::SelectStartOfLine) || is(QKeySequence::SelectStartOfBlock)
             || is(QKeySequence::SelectStartOfDocument))
        home(true);
    else if (is(QKeySequence::SelectEndOfLine) || is(QKeySequence::SelectEndOfBlock)
             || is(QKeySequence::SelectEndOfDocument))
        end(true);
    else if (is(QKeySequence::Undo))
        undo();
    else if (is(QKeySequence::Redo))
        redo();
    else if (is(QKeySequence::DeleteEndOfLine)) {
        end(true);
        del();
    } else if (is(QKeySequence::DeleteCompleteLine)) {
        selectAll();
        del();
    } else {
        return false;
    }
    return true;
}

void CSingleLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The toolkit offers a selection made by the mouse (a drag, a double or triple click) when
    // the left button comes up. The middle button still pastes.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CSingleLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // The toolkit's items are known by their texts (its translation, before the shortcut).
    for (QAction* action : menu->actions()) {
        const QString item = action->text().section(u'\t', 0, 0);
        if (item == QLineEdit::tr("Cu&t") || item == QLineEdit::tr("&Copy"))
            menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
