#include "editor/view/TextEditor.h"

#include "editor/view/TextSlice.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextBoundaries.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <iterator>

namespace {

enum class Move {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage
};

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

// How far into a line its direction is looked for.
constexpr TextBuffer::Pos kDirectionReach = 256;

// How long a selection made by keys waits for the key's release before it is offered as the
// primary selection anyway.
constexpr int kSelectionSettleMs = 400;

bool Is(const QKeyEvent* event, QKeyCombination combination)
{
    return QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())) == combination;
}

// Both redo keys users know, whatever the platform's own binding is.
bool IsRedo(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Redo) || Is(event, Qt::CTRL | Qt::Key_Y)
        || Is(event, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

// Ctrl+K, as the fields of X11 desktops have it.
bool IsDeleteToLineEnd(const QKeyEvent* event)
{
    return event->matches(QKeySequence::DeleteEndOfLine) || Is(event, Qt::CTRL | Qt::Key_K);
}

// A line whose first strong character is right-to-left runs from the right: there Right goes
// back along the text and Left forward, as the toolkit's fields have it.
bool StartsRightToLeft(const TextBuffer& buffer, TextBuffer::Line line)
{
    const TextBuffer::Pos from = buffer.LineStart(line);
    QString head = view::TextSlice(buffer, from, std::min(buffer.LineEnd(line), from + kDirectionReach));
    const bool rightToLeft = head.isRightToLeft();
    WipeString(head);
    return rightToLeft;
}

Move Mirrored(Move move)
{
    switch (move) {
    case Move::NextChar: return Move::PreviousChar;
    case Move::PreviousChar: return Move::NextChar;
    case Move::NextWord: return Move::PreviousWord;
    case Move::PreviousWord: return Move::NextWord;
    default: return move;
    }
}

} // namespace

bool TextEditor::event(QEvent* event)
{
    // Tab types a tab here instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isFieldShortcut(key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TextEditor::isFieldShortcut(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)
        || key->matches(QKeySequence::Undo) || IsRedo(key) || key->matches(QKeySequence::SelectAll)
        || IsDeleteToLineEnd(key) || (!key->text().isEmpty() && key->text()[0].isPrint());
}

void TextEditor::keyReleaseEvent(QKeyEvent* event)
{
    // A selection made by keys settles when the key comes up (held keys repeat without it).
    if (!event->isAutoRepeat() && m_primaryOfferTimer.isActive()) {
        m_primaryOfferTimer.stop();
        offerPrimarySelection();
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TextEditor::deleteToLineEnd()
{
    const TextBuffer::Line line = m_buffer.LineOf(m_caret);
    const Pos end = m_buffer.LineEnd(line);
    // At the end of a line the break goes, joining the next line.
    const Pos to = m_caret < end ? end : (line + 1 < m_buffer.LineCount() ? m_buffer.LineStart(line + 1) : end);
    replaceRange(std::min(m_anchor, m_caret), std::max(m_anchor, to), {});
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    // Text an input method took for a reading that never came is an edit of its own by now.
    if (m_preedit.isEmpty())
        endReadingGroup();
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    if (handleMoveKey(event) || handleEditKey(event)) {
        event->accept();
        if (selectionStart() != selectionEnd())
            m_primaryOfferTimer.start(kSelectionSettleMs, this);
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
    else if (IsRedo(event))
        redo();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (IsDeleteToLineEnd(event))
        deleteToLineEnd();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        // Shift+Enter too starts a line with the text's own break.
        replaceRange(selectionStart(), selectionEnd(), Utf16View(m_lineBreak));
    else if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ControlModifier))
        replaceRange(selectionStart(), selectionEnd(), u"\t", TextBuffer::EditKind::Typing);
    else if (selectionStart() != selectionEnd()
             && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        replaceRange(selectionStart(), selectionEnd(), {});
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        replaceRange(view::PreviousWordStart(m_buffer, m_caret), m_caret, {});
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        replaceRange(m_caret, view::NextWordStart(m_buffer, m_caret), {});
    else if (event->key() == Qt::Key_Backspace)
        replaceRange(view::BackspaceStart(m_buffer, m_caret), m_caret, {}, TextBuffer::EditKind::DeleteBackward);
    else if (event->key() == Qt::Key_Delete)
        replaceRange(m_caret, view::NextGrapheme(m_buffer, m_caret), {}, TextBuffer::EditKind::DeleteForward);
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
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    const Move move = sideways && StartsRightToLeft(m_buffer, line) ? Mirrored(found->move) : found->move;
    switch (move) {
    case Move::NextChar:
        // Without Shift an arrow first collapses the selection to its side.
        target = !found->select && selectionStart() != selectionEnd() ? selectionEnd()
                                                                      : view::NextGrapheme(m_buffer, m_caret);
        break;
    case Move::PreviousChar:
        target = !found->select && selectionStart() != selectionEnd() ? selectionStart()
                                                                      : view::PreviousGrapheme(m_buffer, m_caret);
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
        const int lines = move == Move::NextLine ? 1
            : move == Move::PreviousLine         ? -1
            : move == Move::NextPage             ? page
                                                 : -page;
        const qreal x = m_desiredX >= 0 ? m_desiredX : m_layouts.X(line, m_caret);
        const TextBuffer::Line targetLine = std::clamp<TextBuffer::Line>(line + lines, 0, m_buffer.LineCount() - 1);
        // On the first or last line already, the move goes to that end of the text.
        if (targetLine == line)
            target = lines < 0 ? 0 : m_buffer.Length();
        else
            target = clampPos(m_layouts.Visible(targetLine, x, x + 1).PosAtX(x));
        if (move == Move::NextPage || move == Move::PreviousPage)
            m_deferred.SetBarValue(verticalScrollBar(), verticalScrollBar()->value() + lines);
        moveCaret(target, found->select);
        m_desiredX = x;
        return true;
    }
    }
    moveCaret(target, found->select);
    return true;
}
