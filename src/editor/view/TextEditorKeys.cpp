#include "platform/MultiLineEdit.h"

#include "platform/QStringUnits.h"
#include "platform/textview/TextBoundaries.h"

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

void CMultiLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    if (HandleMoveKey(event) || HandleEditKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!text.isEmpty() && !control && (text[0].isPrint() || text[0].isSurrogate() || text[0] == u'\t')) {
        ReplaceRange(SelStart(), SelEnd(), Utf16View(text), TextBuffer::EditKind::Typing);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool CMultiLineEdit::HandleEditKey(QKeyEvent* event)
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
        ReplaceRange(SelStart(), SelEnd(), Utf16View(m_lineBreak));
    else if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier))
        ReplaceRange(SelStart(), SelEnd(), u"\t", TextBuffer::EditKind::Typing);
    else if (SelStart() != SelEnd() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        ReplaceRange(SelStart(), SelEnd(), {});
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        ReplaceRange(textview::PreviousWordStart(m_buffer, m_caret), m_caret, {});
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        ReplaceRange(m_caret, textview::NextWordStart(m_buffer, m_caret), {});
    else if (event->key() == Qt::Key_Backspace)
        ReplaceRange(textview::PreviousGrapheme(m_buffer, m_caret), m_caret, {});
    else if (event->key() == Qt::Key_Delete)
        ReplaceRange(m_caret, textview::NextGrapheme(m_buffer, m_caret), {});
    else
        return false;
    return true;
}

bool CMultiLineEdit::HandleMoveKey(QKeyEvent* event)
{
    const auto found = std::find_if(std::begin(kMoveKeys), std::end(kMoveKeys),
                                    [event](const MoveKey& key) { return event->matches(key.key); });
    if (found == std::end(kMoveKeys))
        return false;
    const TextBuffer::Line line = m_buffer.LineOf(m_caret);
    const int page = VisibleLineCount();
    Pos target = m_caret;
    switch (found->move) {
    case Move::NextChar:
        // Without Shift an arrow first collapses the selection to its side.
        target = !found->select && SelStart() != SelEnd() ? SelEnd() : textview::NextGrapheme(m_buffer, m_caret);
        break;
    case Move::PreviousChar:
        target = !found->select && SelStart() != SelEnd() ? SelStart() : textview::PreviousGrapheme(m_buffer, m_caret);
        break;
    case Move::NextWord: target = textview::NextWordStart(m_buffer, m_caret); break;
    case Move::PreviousWord: target = textview::PreviousWordStart(m_buffer, m_caret); break;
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
            target = ClampPos(m_layouts.Visible(targetLine, x, x + 1).PosAtX(x));
        if (found->move == Move::NextPage || found->move == Move::PreviousPage)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
        MoveCaret(target, found->select);
        m_desiredX = x;
        return true;
    }
    }
    MoveCaret(target, found->select);
    return true;
}
