#include "platform/MultiLineEdit.h"

#include "platform/DroppedFile.h"
#include "platform/QStringUnits.h"
#include "platform/textview/DisplayText.h"
#include "platform/textview/TextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>

void CMultiLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (!m_preedit.isEmpty())
        QGuiApplication::inputMethod()->commit();
    const QPoint point = event->position().toPoint() + viewport()->pos();
    const Pos pos = PositionAt(point);
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        PastePrimarySelection(pos);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (m_tripleClickTimer.isActive()
        && (point - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        const TextBuffer::Line line = m_buffer.LineOf(pos);
        const Pos end = line + 1 < m_buffer.LineCount() ? m_buffer.LineStart(line + 1) : m_buffer.Length();
        SelectRange(m_buffer.LineStart(line), end);
        m_tripleClickTimer.stop();
        OfferPrimarySelection();
        return;
    }
    m_pressPoint = point;
    m_pressInSelection = !shift && SelStart() != SelEnd() && pos >= SelStart() && pos < SelEnd();
    if (m_pressInSelection)
        return;
    m_selectingByMouse = true;
    MoveCaret(pos, shift);
}

void CMultiLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint() + viewport()->pos();
    if (m_pressInSelection && (event->buttons() & Qt::LeftButton)) {
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressInSelection = false;
            StartSelectionDrag();
        }
        return;
    }
    if (m_selectingByMouse && (event->buttons() & Qt::LeftButton))
        MoveCaret(PositionAt(point), true);
}

void CMultiLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // A click in the selection that did not become a drag places the caret.
    if (m_pressInSelection)
        MoveCaret(PositionAt(event->position().toPoint() + viewport()->pos()), false);
    else if (m_selectingByMouse)
        OfferPrimarySelection();
    m_pressInSelection = false;
    m_selectingByMouse = false;
}

void CMultiLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_doubleClickPoint = event->position().toPoint() + viewport()->pos();
    const auto [start, end] = textview::WordAt(m_buffer, PositionAt(m_doubleClickPoint));
    SelectRange(start, end);
    m_selectingByMouse = false;
    m_pressInSelection = false;
    m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
    OfferPrimarySelection();
}

void CMultiLineEdit::OfferPrimarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (SelStart() != SelEnd() && clipboard->supportsSelection())
        clipboard->setText(textview::TextSlice(m_buffer, SelStart(), SelEnd()), QClipboard::Selection);
}

void CMultiLineEdit::PastePrimarySelection(Pos at)
{
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    MoveCaret(at, false);
    ReplaceRange(at, at, Utf16View(text));
}

void CMultiLineEdit::StartSelectionDrag()
{
    const Pos start = SelStart();
    const Pos end = SelEnd();
    auto* mime = new QMimeData;
    mime->setText(textview::TextSlice(m_buffer, start, end));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move onto this field was carried out by the drop itself.
    if (action == Qt::MoveAction && drag->target() != viewport() && drag->target() != this)
        ReplaceRange(start, end, {});
}

void CMultiLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls())
        AnswerFileDrag(event);
    else if (mime->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMultiLineEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        AnswerFileDrag(event);
        return;
    }
    m_dropCaret = PositionAt(event->position().toPoint() + viewport()->pos());
    ScrollTo(m_dropCaret);
    viewport()->update();
    if (event->source() == this && !(event->modifiers() & Qt::ControlModifier)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void CMultiLineEdit::dragLeaveEvent(QDragLeaveEvent* /*event*/)
{
    m_dropCaret = -1;
    viewport()->update();
}

void CMultiLineEdit::dropEvent(QDropEvent* event)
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
    Pos at = PositionAt(event->position().toPoint() + viewport()->pos());
    const QString text = mime->text();
    if (event->source() == this) {
        const Pos start = SelStart();
        const Pos end = SelEnd();
        if (at >= start && at <= end) {
            event->ignore();
            return;
        }
        const bool move = !(event->modifiers() & Qt::ControlModifier);
        event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
        if (move) {
            ReplaceRange(start, end, {});
            if (at > end)
                at -= end - start;
        }
    } else {
        event->acceptProposedAction();
    }
    ReplaceRange(at, at, Utf16View(text));
    SelectRange(at, at + text.size());
    setFocus();
}

void CMultiLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool selection = SelStart() != SelEnd();
    menu.addAction(QStringLiteral("元に戻す"), this, &CMultiLineEdit::undo)->setEnabled(m_buffer.CanUndo());
    menu.addAction(QStringLiteral("やり直し"), this, &CMultiLineEdit::redo)->setEnabled(m_buffer.CanRedo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("切り取り"), this, &CMultiLineEdit::cut)->setEnabled(selection);
    menu.addAction(QStringLiteral("コピー"), this, &CMultiLineEdit::copy)->setEnabled(selection);
    menu.addAction(QStringLiteral("貼り付け"), this, &CMultiLineEdit::paste)
        ->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addAction(QStringLiteral("削除"), this, [this] { ReplaceRange(SelStart(), SelEnd(), {}); })->setEnabled(selection);
    menu.addSeparator();
    menu.addAction(QStringLiteral("すべて選択"), this, &CMultiLineEdit::selectAll)->setEnabled(m_buffer.Length() > 0);
    menu.exec(event->globalPos());
}
