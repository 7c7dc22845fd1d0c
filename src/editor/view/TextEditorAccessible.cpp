#include "editor/view/TextEditorAccessible.h"

#include "editor/view/TextEditor.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextSlice.h"
#include "editor/view/TextBoundaries.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

using Pos = TextBuffer::Pos;

class AccessibleTextEditor : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextEditor(TextEditor* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return Edit()->accessibleName();
        // The value would be the whole note; readers take the text through the text interface.
        if (type == QAccessible::Value)
            return {};
        return QAccessibleWidget::text(type);
    }

    // Selection and caret.
    void selection(int index, int* start, int* end) const override
    {
        const bool has = index == 0 && Edit()->selectionStart() != Edit()->selectionEnd();
        *start = has ? static_cast<int>(Edit()->selectionStart()) : 0;
        *end = has ? static_cast<int>(Edit()->selectionEnd()) : 0;
    }
    int selectionCount() const override { return Edit()->selectionStart() != Edit()->selectionEnd() ? 1 : 0; }
    void addSelection(int start, int end) override { Edit()->setSelection(start, end); }
    void removeSelection(int) override { Edit()->setSelection(Edit()->caret(), Edit()->caret()); }
    void setSelection(int, int start, int end) override { Edit()->setSelection(start, end); }
    int cursorPosition() const override { return static_cast<int>(Edit()->caret()); }
    void setCursorPosition(int position) override { Edit()->setSelection(position, position); }

    // Text.
    QString text(int start, int end) const override
    {
        const Pos length = buffer().Length();
        const Pos from = std::clamp<Pos>(start, 0, length);
        return view::TextSlice(buffer(), from, std::clamp<Pos>(end, from, length));
    }
    int characterCount() const override { return static_cast<int>(buffer().Length()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return AccessibleUnit(buffer(), offset, type, UnitSide::At, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return AccessibleUnit(buffer(), offset, type, UnitSide::Before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return AccessibleUnit(buffer(), offset, type, UnitSide::After, start, end);
    }

    // Geometry, in screen coordinates.
    QRect characterRect(int offset) const override
    {
        const QRect rect = Edit()->characterRect(offset);
        return {Edit()->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return static_cast<int>(Edit()->positionAt(Edit()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override
    {
        Edit()->scrollTo(end);
        Edit()->scrollTo(start);
    }
    // No attributes, over the whole line with its break: a reader reads a run up to its end.
    QString attributes(int offset, int* start, int* end) const override
    {
        const TextBuffer::Line line = buffer().LineOf(std::clamp<Pos>(offset, 0, buffer().Length()));
        *start = static_cast<int>(buffer().LineStart(line));
        *end = static_cast<int>(line + 1 < buffer().LineCount() ? buffer().LineStart(line + 1) : buffer().Length());
        return {};
    }

    // Editing, as the user's own edits.
    void deleteText(int start, int end) override { Edit()->replaceRange(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        Edit()->replaceRange(start, end, Utf16View(text));
    }

private:
    TextEditor* Edit() const { return static_cast<TextEditor*>(widget()); }
    const TextBuffer& buffer() const { return Edit()->buffer(); }
};

QAccessibleInterface* TextEditorAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* edit = qobject_cast<TextEditor*>(object))
        return new AccessibleTextEditor(edit);
    return nullptr;
}

} // namespace

QString AccessibleUnit(const TextBuffer& buffer, int offset, QAccessible::TextBoundaryType type, UnitSide side,
                       int* start, int* end)
{
    const Pos at = std::clamp<Pos>(offset, 0, buffer.Length());
    const auto query = side == UnitSide::At ? view::UnitAt
        : side == UnitSide::Before          ? view::UnitBefore
                                            : view::UnitAfter;
    std::pair<Pos, Pos> range{0, buffer.Length()};
    switch (type) {
    case QAccessible::CharBoundary: range = query(buffer, at, view::TextUnit::Character); break;
    case QAccessible::WordBoundary: range = query(buffer, at, view::TextUnit::Word); break;
    case QAccessible::SentenceBoundary: range = query(buffer, at, view::TextUnit::Sentence); break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: range = query(buffer, at, view::TextUnit::Line); break;
    case QAccessible::NoBoundary:
        // The whole text, with nothing before or after it.
        if (side == UnitSide::Before)
            range = {0, 0};
        else if (side == UnitSide::After)
            range = {range.second, range.second};
        break;
    }
    *start = static_cast<int>(range.first);
    *end = static_cast<int>(range.second);
    return view::TextSlice(buffer, range.first, range.second);
}

void InstallTextEditorAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(TextEditorAccessibleFactory);
        return true;
    }();
    (void)installed;
}
