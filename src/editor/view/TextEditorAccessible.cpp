#include "editor/view/TextEditorAccessible.h"

#include "editor/view/TextEditor.h"
#include "editor/view/QStringUnits.h"
#include "editor/view/DisplayText.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace {

using Pos = TextBuffer::Pos;

// How far around an offset the reader's character, word and sentence queries look.
constexpr Pos kReach = 2000;

// A stretch of the text seen through the toolkit's own boundary rules: its default
// textAt/Before/AfterOffset work on text() and characterCount(), here those of the stretch.
class StretchText : public QAccessibleTextInterface {
public:
    explicit StretchText(QString text) : m_text(std::move(text)) {}
    ~StretchText() override { WipeString(m_text); }

    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(m_text.size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QString m_text;
};

class AccessibleTextEditor : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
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
        return Around(offset, type, start, end, &QAccessibleTextInterface::textAtOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Around(offset, type, start, end, &QAccessibleTextInterface::textBeforeOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Around(offset, type, start, end, &QAccessibleTextInterface::textAfterOffset);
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
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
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
    using BoundaryQuery = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;

    TextEditor* Edit() const { return static_cast<TextEditor*>(widget()); }
    const TextBuffer& buffer() const { return Edit()->buffer(); }

    // Answers a boundary query over a stretch around the offset: the line itself (clipped near
    // the offset when long) for lines and paragraphs, kReach units either side otherwise.
    QString Around(int offset, QAccessible::TextBoundaryType type, int* start, int* end, BoundaryQuery query) const
    {
        const TextBuffer& buffer = Edit()->buffer();
        const Pos length = buffer.Length();
        const Pos at = std::clamp<Pos>(offset, 0, length);
        *start = *end = -1;
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            TextBuffer::Line line = buffer.LineOf(at);
            if (query == &QAccessibleTextInterface::textBeforeOffset)
                --line;
            else if (query == &QAccessibleTextInterface::textAfterOffset)
                ++line;
            if (line < 0 || line >= buffer.LineCount())
                return {};
            const Pos lineStart = buffer.LineStart(line);
            const Pos lineEnd = line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : length;
            const Pos near = std::clamp(at, lineStart, lineEnd);
            const Pos from = std::max(lineStart, near - kReach);
            const Pos to = std::min(lineEnd, near + kReach);
            *start = static_cast<int>(from);
            *end = static_cast<int>(to);
            return view::TextSlice(buffer, from, to);
        }
        const Pos from = type == QAccessible::NoBoundary ? 0 : std::max<Pos>(0, at - kReach);
        const Pos to = type == QAccessible::NoBoundary ? length : std::min(length, at + kReach);
        StretchText stretch(view::TextSlice(buffer, from, to));
        QString text = (stretch.*query)(static_cast<int>(at - from), type, start, end);
        if (*start >= 0) {
            *start += static_cast<int>(from);
            *end += static_cast<int>(from);
        }
        return text;
    }
};

QAccessibleInterface* TextEditorAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* edit = qobject_cast<TextEditor*>(object))
        return new AccessibleTextEditor(edit);
    return nullptr;
}

} // namespace

void InstallTextEditorAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(TextEditorAccessibleFactory);
        return true;
    }();
    (void)installed;
}
