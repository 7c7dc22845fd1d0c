#include "platform/MultiLineEdit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kMargin = 4;

} // namespace

TextBuffer::Line CMultiLineEdit::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int CMultiLineEdit::VisibleLineCount() const
{
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    return std::max(1, (viewport()->height() - kMargin) / lineHeight);
}

int CMultiLineEdit::LineTop(TextBuffer::Line line) const
{
    return kMargin + static_cast<int>(line - FirstVisibleLine()) * fontMetrics().lineSpacing();
}

qreal CMultiLineEdit::ContentX(qreal viewportX) const
{
    return viewportX - kMargin + horizontalScrollBar()->value();
}

void CMultiLineEdit::UpdateScrollRanges()
{
    const int lines = static_cast<int>(std::min<TextBuffer::Line>(m_buffer.LineCount(), INT_MAX));
    const int visible = VisibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, lines - visible));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);

    const qreal estimated = static_cast<qreal>(m_buffer.LongestLineLength()) * m_layouts.UnitAdvance();
    const qreal content = std::max(m_layouts.Widest(), estimated) + 2 * kMargin + 1;
    const int width = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, static_cast<int>(std::min<qreal>(INT_MAX / 2, std::max<qreal>(0, std::ceil(content) - width))));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
}

void CMultiLineEdit::ScrollCaret()
{
    ScrollTo(m_caret);
}

void CMultiLineEdit::ScrollTo(Pos pos)
{
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLineCount();
    if (line < vertical->value())
        vertical->setValue(static_cast<int>(line));
    else if (line >= vertical->value() + visible)
        vertical->setValue(static_cast<int>(line - visible + 1));

    qreal x = m_layouts.X(line, pos);
    if (pos == m_caret && !m_preedit.isEmpty())
        x = CharacterRect(pos).x() - kMargin + horizontalScrollBar()->value();
    UpdateScrollRanges();
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, x - width / 4)));
    else if (x > horizontal->value() + width)
        horizontal->setValue(static_cast<int>(x - width * 3 / 4));
}

QRect CMultiLineEdit::CharacterRect(Pos pos) const
{
    pos = ClampPos(pos);
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    const textview::LaidLine& laid = m_layouts.Around(line, pos);
    qreal left = laid.X(pos);
    const bool pair = pos + 1 < laid.to && QChar::isHighSurrogate(m_buffer.At(pos));
    qreal right = pos < laid.to ? laid.X(pos + (pair ? 2 : 1)) : left + 1;
    if (pos == m_caret && laid.preeditIndex >= 0) {
        left = laid.x0 + laid.layout.lineAt(0).cursorToX(laid.preeditIndex + m_preeditCursor);
        right = left + 1;
    }
    const int x = kMargin + static_cast<int>(left) - horizontalScrollBar()->value();
    const QRect inViewport(x, LineTop(line), std::max(1, static_cast<int>(right - left)), fontMetrics().lineSpacing());
    return inViewport.translated(viewport()->pos());
}

CMultiLineEdit::Pos CMultiLineEdit::PositionAt(const QPoint& widgetPoint) const
{
    const QPoint point = widgetPoint - viewport()->pos();
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    const qint64 row = point.y() < kMargin ? -1 : (point.y() - kMargin) / lineHeight;
    const TextBuffer::Line line = std::clamp<TextBuffer::Line>(FirstVisibleLine() + row, 0, m_buffer.LineCount() - 1);
    const qreal x = ContentX(point.x());
    return ClampPos(m_layouts.Visible(line, x, x + 1).PosAtX(x));
}

void CMultiLineEdit::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const TextBuffer::Line first = FirstVisibleLine();
    const TextBuffer::Line last = std::min<TextBuffer::Line>(m_buffer.LineCount() - 1, first + VisibleLineCount());
    const qreal left = ContentX(0);
    const qreal right = ContentX(viewport()->width());
    const Pos selStart = SelStart();
    const Pos selEnd = SelEnd();
    const bool showCaret = hasFocus() && m_caretShown;
    const TextBuffer::Line caretLine = m_buffer.LineOf(m_caret);

    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const qreal originX = kMargin - horizontalScrollBar()->value();
    for (TextBuffer::Line line = first; line <= last; ++line) {
        const textview::LaidLine& laid = m_layouts.Visible(line, left, right);
        const QPointF origin(originX + laid.x0, LineTop(line));
        QList<QTextLayout::FormatRange> selections;
        if (selStart < laid.to && selEnd > laid.from) {
            const int start = laid.IndexOf(selStart);
            selections.append({start, laid.IndexOf(selEnd) - start, selected});
        }
        laid.layout.draw(&painter, origin, selections);
        // A selected line break shows as a space's width after the line.
        if (selStart <= laid.lineEnd && selEnd > laid.lineEnd && laid.to == laid.lineEnd) {
            const QRectF mark(origin.x() + laid.layout.lineAt(0).naturalTextWidth(), origin.y(),
                              fontMetrics().horizontalAdvance(QLatin1Char(' ')), fontMetrics().lineSpacing());
            painter.fillRect(mark, palette().brush(QPalette::Highlight));
        }
        if (showCaret && line == caretLine && laid.Holds(m_caret)) {
            const int index = laid.preeditIndex >= 0 ? laid.preeditIndex + m_preeditCursor : laid.IndexOf(m_caret);
            laid.layout.drawCursor(&painter, origin, index, 1);
        }
        if (m_dropCaret >= 0 && m_buffer.LineOf(m_dropCaret) == line && laid.Holds(m_dropCaret))
            laid.layout.drawCursor(&painter, origin, laid.IndexOf(m_dropCaret), 1);
    }
    m_layouts.KeepOnly(first, last, caretLine);
    // Lines measured for the first time may widen the sideways range.
    UpdateScrollRanges();
}

void CMultiLineEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

void CMultiLineEdit::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    updateMicroFocus();
}

void CMultiLineEdit::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.SetFont(font());
        UpdateScrollRanges();
        viewport()->update();
        updateMicroFocus();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

bool CMultiLineEdit::event(QEvent* event)
{
    // Tab types a tab here instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    // The editing keys belong to the field even where a shortcut uses them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste)
            || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->matches(QKeySequence::SelectAll) || (!key->text().isEmpty() && key->text()[0].isPrint())) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CMultiLineEdit::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void CMultiLineEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimer.stop();
    viewport()->update();
}

void CMultiLineEdit::RestartBlink()
{
    m_caretShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime > 0)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    UpdateCaretLine();
}

void CMultiLineEdit::UpdateCaretLine()
{
    const TextBuffer::Line line = m_buffer.LineOf(m_caret);
    if (line >= FirstVisibleLine() && line <= FirstVisibleLine() + VisibleLineCount())
        viewport()->update(0, LineTop(line), viewport()->width(), fontMetrics().lineSpacing());
}

void CMultiLineEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        UpdateCaretLine();
        return;
    }
    if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}
