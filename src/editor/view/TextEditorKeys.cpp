#include "editor/view/TextEditor.h"

#include "editor/view/QStringUnits.h"
#include "editor/view/TextBoundaries.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <iterator>

namespace {

enum class Move { NextChar, PreviousChar, NextWord, PreviousWord, LineStart, LineEnd, TextStart, TextEnd, NextLine,
                  PreviousLine, NextPage, PreviousPage };

struct MoveKey {
    QKeySequence::StandardKey key;
    Move move;
    bool select;
};

const MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToNextChar, Move::NextChar, false},
    {QKeySequence::MoveToPreviousChar, Move::PreviousChar, false},
    {QKeySequence::MoveToNextWord, Move::NextWord, false},
    {QKeySequence::MoveToPreviousWord, Move::PreviousWord, false},
    {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
    {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
    {QKeySequence::MoveToStartOfDocument, Move::TextStart, false},
    {QKeySequence::MoveToEndOfDocument, Move::TextEnd, false},
    {QKeySequence::MoveToNextLine, Move::NextLine, false},
    {QKeySequence::MoveToPreviousLine, Move::PreviousLine, false},
    {QKeySequence::MoveToNextPage, Move::NextPage, false},
    {QKeySequence::MoveToPreviousPage, Move::PreviousPage, false},
    {QKeySequence::SelectNextChar, Move::NextChar, true},
    {QKeySequence::SelectPreviousChar, Move::PreviousChar, true},
    {QKeySequence::SelectNextWord, Move::NextWord, true},
    {QKeySequence::SelectPreviousWord, Move::PreviousWord, true},
    {QKeySequence::SelectStartOfLine, Move::LineStart, true},
    {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
    {QKeySequence::SelectStartOfDocument, Move::TextStart, true},
    {QKeySequence::SelectEndOfDocument, Move::TextEnd, true},
    {QKeySequence::SelectNextLine, Move::NextLine, true},
    {QKeySequence::SelectPreviousLine, Move::PreviousLine, true},
    {QKeySequence::SelectNextPage, Move::NextPage, true},
    {QKeySequence::SelectPreviousPage, Move::PreviousPage, true},
};

} // namespace

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    if (handleMoveKey(event) || handleEditKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !control && (text[0].isPrint() || text[0].isSurrogate() || text[0] == u'\t')) {
        replaceRange(selectionStart(), selectionEnd(), Utf16View(text), TextBuffer::EditKind::Typing);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TextEditor::handleEditKey(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo))
        undo();
    else if (event->matches(QKeySequence::Redo))
        redo();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        // Shift+Enter too starts a line with the text's own break.
        replaceRange(selectionStart(), selectionEnd(), Utf16View(m_lineBreak));
    else if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier))
        replaceRange(selectionStart(), selectionEnd(), u"\t", TextBuffer::EditKind::Typing);
    else if (selectionStart() != selectionEnd() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        replaceRange(selectionStart(), selectionEnd(), {});
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        replaceRange(view::PreviousWordStart(m_buffer, m_caret), m_caret, {});
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        replaceRange(m_caret, view::NextWordStart(m_buffer, m_caret), {});
    else if (event->key() == Qt::Key_Backspace)
        replaceRange(view::PreviousGrapheme(m_buffer, m_caret), m_caret, {});
    else if (event->key() == Qt::Key_Delete)
        replaceRange(m_caret, view::NextGrapheme(m_buffer, m_caret), {});
    else
        return false;
    return true;
}

bool TextEditor::handleMoveKey(QKeyEvent* event)
{
    const auto found = std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys),
                                    [event](const MoveKey& key) { return event->matches(key.key); });
    if (found == std::end(kMoveKeys))
        return false;
    const TextBuffer::Line line = m_buffer.LineOf(m_caret);
    const int page = visibleLineCount();
    Pos target = m_caret;
    switch (found->move) {
    case Move::NextChar:
        // Without Shift an arrow first collapses the selection to its side.
        target = !found->select && selectionStart() != selectionEnd() ? selectionEnd() : view::NextGrapheme(m_buffer, m_caret);
        break;
    case Move::PreviousChar:
        target = !found->select && selectionStart() != selectionEnd() ? selectionStart() : view::PreviousGrapheme(m_buffer, m_caret);
        break;
    case Move::NextWord: target = view::NextWordStart(m_buffer, m_caret); break;
    case Move::PreviousWord: target = view::PreviousWordStart(m_buffer, m_caret); break;
    case Move::LineStart: target = m_buffer.LineStart(line); break;
    case Move::LineEnd: target = m_buffer.LineEnd(line); break;
    case Move::TextStart: target = 0; break;
    case Move::TextEnd: target = m_buffer.Length(); break;
    case Move::NextLine:
    case Move::PreviousLine:
    case Move::NextPage:
    case Move::PreviousPage: {
        const int lines = found->move == Move::NextLine ? 1 : found->move == Move::PreviousLine ? -1
                        : found->move == Move::NextPage ? page : -page;
        const qreal x = m_desiredX >= 0 ? m_desiredX : m_layouts.X(line, m_caret);
        const TextBuffer::Line targetLine = std::clamp<TextBuffer::Line>(line + lines, 0, m_buffer.LineCount() - 1);
        // On the first or last line already, the move goes to that end of the text.
        if (targetLine == line)
            target = lines < 0 ? 0 : m_buffer.Length();
        else
            target = clampPos(m_layouts.Visible(targetLine, x, x + 1).PosAtX(x));
        if (found->move == Move::NextPage || found->move == Move::PreviousPage)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
        moveCaret(target, found->select);
        m_desiredX = x;
        return true;
    }
    }
    moveCaret(target, found->select);
    return true;
}
