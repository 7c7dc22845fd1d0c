#include "editor/view/TextEditor.h"

#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>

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
    m_deferred.SetBarValue(horizontalScrollBar(), m_sidewaysSteps.Steps(x));
}

void TextEditor::updateScrollRanges()
{
    const ScrollFit fit{m_buffer.LineCount(), viewport()->size(), m_layouts.ContentWidth(), fontMetrics().lineSpacing(),
                        fontMetrics().averageCharWidth()};
    if (fit == m_scrollFit)
        return;
    m_scrollFit = fit;
    const int lines = static_cast<int>(std::min<TextBuffer::Line>(m_buffer.LineCount(), INT_MAX));
    const int visible = visibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    m_deferred.SetBarRange(vertical, std::max(0, lines - visible), visible);
    vertical->setSingleStep(1);

    const qreal content = fit.contentWidth + 2 * kMargin + 1;
    const int width = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal shown = scrollX();
    const bool rescaled = m_sidewaysSteps.Fit(std::ceil(content) - width);
    const auto pixels = static_cast<int>(m_sidewaysSteps.PixelsPerStep());
    m_deferred.SetBarRange(horizontal, m_sidewaysSteps.MaxSteps(), std::max(1, width / pixels));
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2 / pixels));
    if (rescaled) {
        // The bar's steps stand for other pixels now: what is drawn cannot be moved by them.
        viewport()->update();
        setScrollX(shown);
    }
}

void TextEditor::ensureCaretVisible()
{
    scrollTo(m_caret);
}

void TextEditor::scrollTo(Pos pos)
{
    const TextBuffer::Line line = m_buffer.LineOf(pos);
    qreal x = m_layouts.X(line, pos);
    if (pos == m_caret && !m_preedit.isEmpty())
        x = characterRect(pos).x() - kMargin + scrollX();
    // Lines that came or went, and the line laid out just now, may change the ranges.
    updateScrollRanges();

    QScrollBar* vertical = verticalScrollBar();
    const int visible = visibleLineCount();
    if (line < vertical->value())
        m_deferred.SetBarValue(vertical, static_cast<int>(line));
    else if (line >= vertical->value() + visible)
        m_deferred.SetBarValue(vertical, static_cast<int>(line - visible + 1));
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
    const int x = kMargin
        + static_cast<int>(std::clamp<qreal>(std::floor(left) - scrollX(), -INT_MAX / 2, INT_MAX / 2));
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
        m_deferred.MeasuringDone();
    updateScrollRanges();
    setScrollX(scrollX() + static_cast<qreal>(std::lround(m_layouts.X(line, atLeft) - before)));
    viewport()->update();
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void TextEditor::scrollContentsBy(int dx, int dy)
{
    // The toolkit draws both scroll bars again when the view scrolls; the text goes first.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        if (!bar->isSliderDown())
            m_deferred.DrawBarAfterText(bar);
    }
    // What is drawn already is moved, not drawn again: a break at the bottom of the field then
    // draws one line, a step sideways the strip it uncovers. The top margin stays where it is;
    // the left one scrolls with the text.
    const int lineHeight = fontMetrics().lineSpacing();
    const int height = viewport()->height() - kMargin;
    const qint64 shiftX = dx * m_sidewaysSteps.PixelsPerStep();
    if (dx == 0 && std::abs(dy) * static_cast<qint64>(lineHeight) < height)
        viewport()->scroll(0, dy * lineHeight, QRect(0, kMargin, viewport()->width(), height));
    else if (dy == 0 && std::abs(shiftX) < viewport()->width())
        viewport()->scroll(static_cast<int>(shiftX), 0);
    else
        viewport()->update();
    updateMicroFocus();
}
