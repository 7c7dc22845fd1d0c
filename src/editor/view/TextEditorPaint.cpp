#include "editor/view/TextEditor.h"

#include <QApplication>
#include <QPaintEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr int kMargin = 4;

} // namespace

TextBuffer::Line TextEditor::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int TextEditor::visibleLineCount() const
{
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    return std::max(1, (viewport()->height() - kMargin) / lineHeight);
}

int TextEditor::lineTop(TextBuffer::Line line) const
{
    return kMargin + static_cast<int>(line - firstVisibleLine()) * fontMetrics().lineSpacing();
}

qreal TextEditor::contentX(qreal viewportX) const
{
    return viewportX - kMargin + scrollX();
}

qreal TextEditor::scrollX() const
{
    return m_sidewaysSteps.Pixels(horizontalScrollBar()->value());
}

void TextEditor::setScrollX(qreal x)
{
    horizontalScrollBar()->setValue(m_sidewaysSteps.Steps(x));
}

void TextEditor::updateScrollRanges()
{
    const int lines = static_cast<int>(std::min<TextBuffer::Line>(m_buffer.LineCount(), INT_MAX));
    const int visible = visibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, lines - visible));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);

    const qreal content = m_layouts.ContentWidth() + 2 * kMargin + 1;
    const int width = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal shown = scrollX();
    const bool rescaled = m_sidewaysSteps.Fit(std::ceil(content) - width);
    const auto pixels = static_cast<int>(m_sidewaysSteps.PixelsPerStep());
    horizontal->setRange(0, m_sidewaysSteps.MaxSteps());
    horizontal->setPageStep(std::max(1, width / pixels));
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2 / pixels));
    if (rescaled)
        setScrollX(shown);
}

void TextEditor::ensureCaretVisible()
{
    scrollTo(m_caret);
}

void TextEditor::scrollTo(Pos pos)
{
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLineCount();
    if (line < vertical->value())
        vertical->setValue(static_cast<int>(line));
    else if (line >= vertical->value() + visible)
        vertical->setValue(static_cast<int>(line - visible + 1));

    qreal x = m_layouts.X(line, pos);
    if (pos == m_caret && !m_preedit.isEmpty())
        x = characterRect(pos).x() - kMargin + scrollX();
    updateScrollRanges();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < scrollX())
        setScrollX(x - width / 4);
    else if (x > scrollX() + width)
        setScrollX(x - width * 3 / 4);
}

QRect TextEditor::characterRect(Pos pos) const
{
    pos = clampPos(pos);
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    const view::LaidLine& laid = m_layouts.Around(line, pos);
    qreal left = laid.X(pos);
    const bool pair = pos + 1 < laid.to && QChar::isHighSurrogate(m_buffer.At(pos));
    qreal right = pos < laid.to ? laid.X(pos + (pair ? 2 : 1)) : left + 1;
    if (pos == m_caret && laid.preeditIndex >= 0) {
        left = laid.x0 + laid.layout.lineAt(0).cursorToX(laid.preeditIndex + m_preeditCursor);
        right = left + 1;
    }
    // Far off to the side of a very wide line, still an int.
    const int x = kMargin + static_cast<int>(std::clamp<qreal>(std::floor(left) - scrollX(), -INT_MAX / 2, INT_MAX / 2));
    const QRect inViewport(x, lineTop(line), std::max(1, static_cast<int>(right - left)), fontMetrics().lineSpacing());
    return inViewport.translated(viewport()->pos());
}

TextEditor::Pos TextEditor::positionAt(const QPoint& widgetPoint) const
{
    const QPoint point = widgetPoint - viewport()->pos();
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    const qint64 row = point.y() < kMargin ? -1 : (point.y() - kMargin) / lineHeight;
    const TextBuffer::Line line = std::clamp<TextBuffer::Line>(firstVisibleLine() + row, 0, m_buffer.LineCount() - 1);
    const qreal x = contentX(point.x());
    return clampPos(m_layouts.Visible(line, x, x + 1).PosAtX(x));
}

void TextEditor::repaintEditedLines()
{
    if (!m_editedLines)
        return;
    const LinesToRepaint lines = *std::exchange(m_editedLines, std::nullopt);
    const TextBuffer::Line first = firstVisibleLine();
    const TextBuffer::Line last = first + visibleLineCount();
    if (lines.from > last || lines.to < first)
        return;
    const int top = lineTop(std::max(lines.from, first));
    const int bottom = lineTop(std::min(lines.to, last) + 1);
    viewport()->update(0, top, viewport()->width(), bottom - top);
}

void TextEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const TextBuffer::Line shownFirst = firstVisibleLine();
    const TextBuffer::Line shownLast = std::min<TextBuffer::Line>(m_buffer.LineCount() - 1, shownFirst + visibleLineCount());
    // Only the lines the repaint reaches are drawn: typing repaints one line.
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    const TextBuffer::Line first = shownFirst + std::max(0, event->rect().top() - kMargin) / lineHeight;
    const TextBuffer::Line last = std::min(shownLast, shownFirst + std::max(0, event->rect().bottom() - kMargin) / lineHeight);
    const qreal left = contentX(0);
    const qreal right = contentX(viewport()->width());
    const Pos selStart = selectionStart();
    const Pos selEnd = selectionEnd();
    const bool showCaret = hasFocus() && m_caretShown;
    const TextBuffer::Line caretLine = m_buffer.LineOf(m_caret);

    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const qreal originX = kMargin - scrollX();
    for (TextBuffer::Line line = first; line <= last; ++line) {
        const view::LaidLine& laid = m_layouts.Visible(line, left, right);
        const QPointF origin(originX + laid.x0, lineTop(line));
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
    m_layouts.KeepOnly(shownFirst, shownLast, caretLine);
    // Lines measured for the first time may widen the sideways range.
    updateScrollRanges();
    if (!m_layouts.AllMeasured())
        m_measureTimer.start(0, this);
}

void TextEditor::measureLongLines()
{
    // The text at the left edge stays there while the widths before it become known: on the
    // caret's line when it is shown, else on the first line shown.
    const TextBuffer::Line caretLine = m_buffer.LineOf(m_caret);
    const bool caretShown = caretLine >= firstVisibleLine() && caretLine < firstVisibleLine() + visibleLineCount();
    const TextBuffer::Line line = caretShown ? caretLine : firstVisibleLine();
    const qreal left = contentX(kMargin);
    const Pos atLeft = m_layouts.Visible(line, left, left + 1).PosAtX(left);
    const qreal before = m_layouts.X(line, atLeft);
    if (m_layouts.MeasureSome(std::chrono::milliseconds(8)))
        m_measureTimer.stop();
    updateScrollRanges();
    setScrollX(scrollX() + static_cast<qreal>(std::lround(m_layouts.X(line, atLeft) - before)));
    viewport()->update();
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void TextEditor::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    updateMicroFocus();
}

void TextEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.SetFont(font());
        updateScrollRanges();
        viewport()->update();
        updateMicroFocus();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

bool TextEditor::event(QEvent* event)
{
    // Tab types a tab here instead of moving the focus on.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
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

void TextEditor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimer.stop();
    viewport()->update();
}

void TextEditor::restartBlink()
{
    m_caretShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime > 0)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    updateCaretLine();
}

void TextEditor::updateCaretLine()
{
    updateLine(m_buffer.LineOf(m_caret));
}

void TextEditor::updateLine(TextBuffer::Line line)
{
    if (line >= firstVisibleLine() && line <= firstVisibleLine() + visibleLineCount())
        viewport()->update(0, lineTop(line), viewport()->width(), fontMetrics().lineSpacing());
}

void TextEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        updateCaretLine();
        return;
    }
    if (event->timerId() == m_measureTimer.timerId()) {
        measureLongLines();
        return;
    }
    if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
        return;
    }
    if (event->timerId() == m_primaryOfferTimer.timerId()) {
        m_primaryOfferTimer.stop();
        offerPrimarySelection();
        return;
    }
    if (event->timerId() == m_autoScrollTimer.timerId()) {
        autoScroll();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}
