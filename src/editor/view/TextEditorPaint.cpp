#include "editor/view/TextEditor.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

void TextEditor::repaintEditedLines()
{
    const std::optional<view::DeferredWork::Lines> edited = m_deferred.TakeLines();
    if (!edited)
        return;
    const view::DeferredWork::Lines lines = *edited;
    const TextBuffer::Line first = firstVisibleLine();
    const TextBuffer::Line last = first + visibleLineCount();
    if (lines.from > last || lines.to < first)
        return;
    const int top = lineTop(std::max(lines.from, first));
    const int bottom = lineTop(std::min(lines.to, last) + 1) + m_lineOverhang;
    viewport()->update(0, top, viewport()->width(), bottom - top);
}

void TextEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const TextBuffer::Line shownFirst = firstVisibleLine();
    const TextBuffer::Line shownLast = std::min<TextBuffer::Line>(m_buffer.LineCount() - 1,
                                                                  shownFirst + visibleLineCount());
    // Only the lines the repaint reaches are drawn: typing repaints one line.
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    const TextBuffer::Line first = shownFirst + std::max(0, event->rect().top() - kMargin) / lineHeight;
    const TextBuffer::Line last = std::min(shownLast,
                                           shownFirst + std::max(0, event->rect().bottom() - kMargin) / lineHeight);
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
        m_lineOverhang = std::max(m_lineOverhang,
                                  static_cast<int>(std::ceil(laid.layout.lineAt(0).height())) - lineHeight);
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
        m_deferred.MeasureWhenIdle(this);
}

void TextEditor::updateCaretLine()
{
    updateLine(m_buffer.LineOf(m_caret));
}

void TextEditor::updateLine(TextBuffer::Line line)
{
    if (line >= firstVisibleLine() && line <= firstVisibleLine() + visibleLineCount())
        viewport()->update(0, lineTop(line), viewport()->width(), fontMetrics().lineSpacing() + m_lineOverhang);
}
