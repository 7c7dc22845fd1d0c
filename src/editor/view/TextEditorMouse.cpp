#include "editor/view/TextEditor.h"

#include "editor/view/DroppedFile.h"
#include "qtsupport/QStringUnits.h"
#include "editor/view/TextSlice.h"
#include "editor/view/TextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace {

// A drag held outside the field scrolls it on this beat, by more the further out it is.
constexpr int kAutoScrollMs = 50;

} // namespace

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    landReading();
    const QPoint point = event->position().toPoint() + viewport()->pos();
    const Pos pos = positionAt(point);
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pastePrimarySelection(pos);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (m_tripleClickTimer.isActive()
        && (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        m_tripleClickTimer.stop();
        startUnitDrag(DragUnit::Line, lineAt(pos));
        return;
    }
    m_pressPoint = point;
    m_pressInSelection = !shift && selectionStart() != selectionEnd() && pos >= selectionStart()
        && pos < selectionEnd();
    if (m_pressInSelection)
        return;
    m_selectingByMouse = true;
    m_dragUnit = DragUnit::Character;
    moveCaret(pos, shift);
}

void TextEditor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint() + viewport()->pos();
    if (m_pressInSelection && (event->buttons() & Qt::LeftButton)) {
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressInSelection = false;
            startSelectionDrag();
        }
        return;
    }
    if (!m_selectingByMouse || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    extendMouseSelection();
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScrollTimer.stop();
    else if (!m_autoScrollTimer.isActive())
        m_autoScrollTimer.start(kAutoScrollMs, this);
}

void TextEditor::mouseReleaseEvent(QMouseEvent* event)
{
    m_autoScrollTimer.stop();
    // A click in the selection that did not become a drag places the caret.
    if (m_pressInSelection)
        moveCaret(positionAt(event->position().toPoint() + viewport()->pos()), false);
    else if (m_selectingByMouse)
        offerPrimarySelection();
    m_pressInSelection = false;
    m_selectingByMouse = false;
}

void TextEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_doubleClickPoint = event->position().toPoint() + viewport()->pos();
    m_pressInSelection = false;
    startUnitDrag(DragUnit::Word, view::WordAt(m_buffer, positionAt(m_doubleClickPoint)));
    m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
}

std::pair<TextEditor::Pos, TextEditor::Pos> TextEditor::lineAt(Pos pos) const
{
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    return {m_buffer.LineStart(line),
            line + 1 < m_buffer.LineCount() ? m_buffer.LineStart(line + 1) : m_buffer.Length()};
}

void TextEditor::startUnitDrag(DragUnit unit, std::pair<Pos, Pos> range)
{
    m_dragUnit = unit;
    m_dragOrigin = range;
    m_selectingByMouse = true;
    selectRange(range.first, range.second);
    offerPrimarySelection();
}

void TextEditor::extendMouseSelection()
{
    // Held outside, the selection reaches the edge of what is shown; the timer scrolls on.
    const QRect shown = viewport()->rect();
    const QPoint inside(std::clamp(m_dragPoint.x(), shown.left(), shown.right()),
                        std::clamp(m_dragPoint.y(), lineTop(firstVisibleLine()), shown.bottom()));
    const Pos pos = positionAt(inside + viewport()->pos());
    if (m_dragUnit == DragUnit::Character) {
        selectRange(m_anchor, pos);
        return;
    }
    // By words or lines: the unit first chosen stays selected, and the one under the pointer
    // is taken whole.
    const auto [start, end] = m_dragUnit == DragUnit::Word ? view::WordAt(m_buffer, pos) : lineAt(pos);
    if (start < m_dragOrigin.first)
        selectRange(m_dragOrigin.second, start);
    else
        selectRange(m_dragOrigin.first, std::max(end, m_dragOrigin.second));
}

void TextEditor::autoScroll()
{
    const QRect shown = viewport()->rect();
    const int above = shown.top() - m_dragPoint.y();
    const int below = m_dragPoint.y() - shown.bottom();
    const int left = shown.left() - m_dragPoint.x();
    const int right = m_dragPoint.x() - shown.right();
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    if (above > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1 - above / lineHeight);
    else if (below > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1 + below / lineHeight);
    const qreal step = m_sidewaysSteps.Pixels(horizontalScrollBar()->singleStep());
    if (left > 0)
        setScrollX(scrollX() - step - left);
    else if (right > 0)
        setScrollX(scrollX() + step + right);
    extendMouseSelection();
}

void TextEditor::offerPrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (selectionStart() != selectionEnd() && clipboard->supportsSelection())
        clipboard->setMimeData(selectionData(), QClipboard::Selection);
}

void TextEditor::pastePrimarySelection(Pos at)
{
    const QString text = insertableText(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
    if (text.isEmpty())
        return;
    moveCaret(at, false);
    replaceRange(at, at, Utf16View(text));
}

void TextEditor::startSelectionDrag()
{
    const Pos start = selectionStart();
    const Pos end = selectionEnd();
    auto* mime = new QMimeData;
    mime->setText(view::TextSlice(m_buffer, start, end));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move onto this field was carried out by the drop itself.
    if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this)
        replaceRange(start, end, {});
}

void TextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls())
        AnswerFileDrag(event);
    else if (mime->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        AnswerFileDrag(event);
        return;
    }
    m_dropCaret = positionAt(event->position().toPoint() + viewport()->pos());
    scrollTo(m_dropCaret);
    viewport()->update();
    if (event->source() == this && !(event->modifiers() & Qt::ControlModifier)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void TextEditor::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    m_dropCaret = -1;
    viewport()->update();
}

void TextEditor::dropEvent(QDropEvent* event)
{
    m_dropCaret = -1;
    viewport()->update();
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls()) {
        const QString path = SingleDroppedLocalFile(mime);
        if (path.isEmpty()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        emit fileDropped(path);
        return;
    }
    if (!mime->hasText()) {
        event->ignore();
        return;
    }
    landReading();
    Pos at = positionAt(event->position().toPoint() + viewport()->pos());
    // Text moved within the field keeps its breaks as they are.
    const QString text = event->source() == this ? mime->text() : insertableText(mime);
    std::pair<Pos, Pos> taken{0, 0}; // what a move within the field takes out
    if (event->source() == this) {
        const Pos start = selectionStart();
        const Pos end = selectionEnd();
        if (at >= start && at <= end) {
            event->ignore();
            return;
        }
        const bool move = !(event->modifiers() & Qt::ControlModifier);
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        if (move)
            taken = {start, end};
    } else {
        event->acceptProposedAction();
    }
    // Taken out and put in as one edit.
    beginEditGroup();
    if (taken.second > taken.first) {
        replaceRange(taken.first, taken.second, {});
        if (at > taken.second)
            at -= taken.second - taken.first;
    }
    replaceRange(at, at, Utf16View(text));
    endEditGroup();
    selectRange(at, at + text.size());
    setFocus();
}

void TextEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool selection = selectionStart() != selectionEnd();
    menu.addAction(QStringLiteral("元に戻す"), this, &TextEditor::undo)->setEnabled(m_buffer.CanUndo());
    menu.addAction(QStringLiteral("やり直し"), this, &TextEditor::redo)->setEnabled(m_buffer.CanRedo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("切り取り"), this, &TextEditor::cut)->setEnabled(selection);
    menu.addAction(QStringLiteral("コピー"), this, &TextEditor::copy)->setEnabled(selection);
    menu.addAction(QStringLiteral("貼り付け"), this, &TextEditor::paste)
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addAction(QStringLiteral("削除"), this, [this] { replaceRange(selectionStart(), selectionEnd(), {}); })
        ->setEnabled(selection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("すべて選択"), this, &TextEditor::selectAll)->setEnabled(m_buffer.Length() > 0);
    menu.exec(event->globalPos());
}
