#include "platform/MultiLineEdit.h"

#include "platform/MultiLineEditAccessible.h"
#include "platform/QStringUnits.h"
#include "platform/textview/DisplayText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString FirstLineBreak(const TextBuffer& buffer)
{
    return buffer.LineCount() < 2 ? kCrLf : textview::TextSlice(buffer, buffer.LineEnd(0), buffer.LineStart(1));
}

} // namespace

CMultiLineEdit::CMultiLineEdit(QWidget* parent)
    : QAbstractScrollArea(parent), m_layouts(m_buffer), m_lineBreak(kCrLf)
{
    InstallMultiLineEditAccessibility();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_layouts.SetFont(font());
    UpdateScrollRanges();
}

CMultiLineEdit::~CMultiLineEdit()
{
    m_layouts.SetPreedit(0, QString(), {});
    m_layouts.Clear();
    WipeString(m_preedit);
}

void CMultiLineEdit::SetText(const QString& text)
{
    ClearPreedit();
    QString old = TextForReader();
    m_buffer.Assign(Utf16View(text));
    TextReplaced(std::move(old));
}

void CMultiLineEdit::SetText(std::u16string&& text)
{
    ClearPreedit();
    QString old = TextForReader();
    m_buffer.Adopt(std::move(text));
    TextReplaced(std::move(old));
}

QString CMultiLineEdit::TextForReader() const
{
    return QAccessible::isActive() ? GetText() : QString();
}

void CMultiLineEdit::TextReplaced(QString&& oldText)
{
    m_layouts.Clear();
    m_lineBreak = FirstLineBreak(m_buffer);
    m_caret = m_anchor = 0;
    m_desiredX = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollRanges();
    viewport()->update();
    if (QAccessible::isActive()) {
        QString newText = GetText();
        QAccessibleTextUpdateEvent event(this, 0, oldText, newText);
        QAccessible::updateAccessibility(&event);
        WipeString(newText);
    }
    WipeString(oldText);
    NotifyCaretMoved();
}

QString CMultiLineEdit::GetText() const
{
    return textview::TextSlice(m_buffer, 0, m_buffer.Length());
}

int CMultiLineEdit::GetTextLength() const
{
    return static_cast<int>(m_buffer.Length());
}

CMultiLineEdit::Pos CMultiLineEdit::ClampPos(Pos pos) const
{
    pos = std::clamp<Pos>(pos, 0, m_buffer.Length());
    // Never between the CR and the LF of one break.
    if (pos > 0 && pos < m_buffer.Length() && m_buffer.At(pos - 1) == u'\r' && m_buffer.At(pos) == u'\n')
        --pos;
    return pos;
}

void CMultiLineEdit::SetSel(Pos start, Pos end)
{
    SelectRange(ClampPos(start), ClampPos(end));
    ScrollCaret();
}

void CMultiLineEdit::SelectRange(Pos anchor, Pos caret)
{
    const bool moved = caret != m_caret || anchor != m_anchor;
    if (caret != m_caret)
        m_buffer.CloseUndoStep();
    m_anchor = anchor;
    m_caret = caret;
    m_desiredX = -1;
    if (moved) {
        NotifyCaretMoved();
        RestartBlink();
        viewport()->update();
    }
}

void CMultiLineEdit::MoveCaret(Pos pos, bool keepAnchor)
{
    SelectRange(keepAnchor ? m_anchor : pos, pos);
    ScrollCaret();
}

void CMultiLineEdit::NotifyCaretMoved()
{
    updateMicroFocus();
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent cursor(this, static_cast<int>(m_caret));
    QAccessible::updateAccessibility(&cursor);
    // Told of a selection only when there is one or one went away.
    const std::pair<Pos, Pos> selectionNow{SelStart(), SelEnd()};
    if (selectionNow != m_reportedSelection && (SelStart() != SelEnd() || m_reportedSelection.first != m_reportedSelection.second)) {
        QAccessibleTextSelectionEvent selection(this, static_cast<int>(SelStart()), static_cast<int>(SelEnd()));
        QAccessible::updateAccessibility(&selection);
    }
    m_reportedSelection = selectionNow;
}

void CMultiLineEdit::ReplaceSel(const QString& text)
{
    ReplaceRange(SelStart(), SelEnd(), Utf16View(text));
}

bool CMultiLineEdit::ReplaceRange(Pos from, Pos to, std::u16string_view text, TextBuffer::EditKind kind)
{
    from = ClampPos(from);
    to = ClampPos(std::max(from, to));
    // The screen reader is told what went; read only when one listens.
    QString removed;
    if (QAccessible::isActive())
        removed = textview::TextSlice(m_buffer, from, to);
    const TextBuffer::Line lines = m_buffer.LineCount();
    const TextBuffer::Line line = m_buffer.LineOf(from);
    if (!m_buffer.Replace(from, to, text, kind))
        return false;
    // Only an edit that leaves one line one line keeps the other lines' layouts (moved along);
    // one across lines changes the count or ends on a later line.
    const bool linesChanged = lines != m_buffer.LineCount() || m_buffer.LineOf(from + static_cast<Pos>(text.size())) != line;
    m_layouts.Invalidate(line, linesChanged, static_cast<Pos>(text.size()) - (to - from));
    m_anchor = m_caret = from + static_cast<Pos>(text.size());
    if (QAccessible::isActive()) {
        QString inserted = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, static_cast<int>(from), inserted);
            QAccessible::updateAccessibility(&event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, static_cast<int>(from), removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, static_cast<int>(from), removed, inserted);
            QAccessible::updateAccessibility(&event);
        }
        WipeString(removed);
        WipeString(inserted);
    }
    AfterEdit();
    return true;
}

void CMultiLineEdit::AfterEdit()
{
    m_desiredX = -1;
    NotifyCaretMoved();
    UpdateScrollRanges();
    ScrollCaret();
    RestartBlink();
    viewport()->update();
    emit changed();
}

void CMultiLineEdit::undo()
{
    ClearPreedit();
    ApplyHistoryStep(m_buffer.Undo());
}

void CMultiLineEdit::redo()
{
    ClearPreedit();
    ApplyHistoryStep(m_buffer.Redo());
}

void CMultiLineEdit::ApplyHistoryStep(const std::optional<TextBuffer::Change>& change)
{
    if (!change)
        return;
    m_layouts.Invalidate(m_buffer.LineOf(std::min(change->position, m_buffer.Length())), true);
    m_anchor = m_caret = ClampPos(change->position + change->added);
    if (QAccessible::isActive()) {
        QString added = textview::TextSlice(m_buffer, change->position, change->position + change->added);
        {
            // The history does not say which units went; their number keeps a reader in step.
            QAccessibleTextUpdateEvent event(this, static_cast<int>(change->position),
                                             QString(static_cast<qsizetype>(change->removed), QChar(0xFFFC)), added);
            QAccessible::updateAccessibility(&event);
        }
        WipeString(added);
    }
    AfterEdit();
}

void CMultiLineEdit::copy() const
{
    if (SelStart() == SelEnd())
        return;
    QApplication::clipboard()->setText(textview::TextSlice(m_buffer, SelStart(), SelEnd()));
}

void CMultiLineEdit::cut()
{
    if (SelStart() == SelEnd())
        return;
    copy();
    ReplaceRange(SelStart(), SelEnd(), {});
}

void CMultiLineEdit::paste()
{
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        ReplaceRange(SelStart(), SelEnd(), Utf16View(text));
}

void CMultiLineEdit::selectAll()
{
    SelectRange(0, m_buffer.Length());
    viewport()->update();
}

