#include "editor/view/LineLayouts.h"

#include "qtsupport/QStringUnits.h"
#include "editor/view/DisplayText.h"

#include <QFontMetricsF>
#include <QTextLine>

#include <algorithm>

namespace view {

namespace {

// A stretch reaches this far (a piece more than it needs, as it starts at a piece's start);
// it starts this much before the units it is made for.
constexpr TextBuffer::Pos kStretch = 4096;
constexpr TextBuffer::Pos kStretchLength = kStretch + 1024;
constexpr TextBuffer::Pos kStretchLead = kStretch / 4;

} // namespace

LaidLine::~LaidLine()
{
    QString text = layout.text();
    layout.clearLayout();
    layout.setText(QString());
    WipeString(text);
}

int LaidLine::IndexOf(Pos pos) const
{
    const int index = static_cast<int>(std::clamp(pos, from, to) - from);
    return preeditIndex >= 0 && index > preeditIndex ? index + preeditLength : index;
}

LaidLine::Pos LaidLine::PosOf(int index) const
{
    if (preeditIndex >= 0 && index > preeditIndex)
        index = std::max(preeditIndex, index - preeditLength);
    return from + index;
}

qreal LaidLine::X(Pos pos) const
{
    if (!Holds(pos))
        return x0 + static_cast<qreal>(pos - from) * (Right() - x0) / std::max<Pos>(1, to - from);
    return x0 + layout.lineAt(0).cursorToX(IndexOf(pos));
}

LaidLine::Pos LaidLine::PosAtX(qreal x) const
{
    return PosOf(layout.lineAt(0).xToCursor(x - x0));
}

void LaidLine::Shift(Pos units)
{
    lineStart += units;
    lineEnd += units;
    from += units;
    to += units;
}

qreal LaidLine::Right() const
{
    return x0 + layout.lineAt(0).naturalTextWidth();
}

LineLayouts::LineLayouts(const TextBuffer& buffer) : m_buffer(buffer), m_widths(buffer)
{}

void LineLayouts::SetFont(const QFont& font)
{
    m_font = font;
    m_unitAdvance = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
    m_widths.SetFont(font, m_unitAdvance);
    Clear();
}

void LineLayouts::Clear()
{
    m_lines.clear();
    m_widths.Clear();
    m_widest = 0;
}

qreal LineLayouts::ContentWidth()
{
    qreal widest = std::max(m_widest, m_widths.Widest());
    // A line not laid out yet may be longer than every line known: estimated.
    if (m_buffer.LongestLineLength() > m_widths.LongestKnown())
        widest = std::max(widest, static_cast<qreal>(m_buffer.LongestLineLength()) * m_unitAdvance);
    // A reading shown in a long line widens it (a line laid out whole counts it in m_widest).
    if (m_preeditPos >= 0) {
        const Line line = m_buffer.LineOf(m_preeditPos);
        const Pos end = m_buffer.LineEnd(line);
        if (end - m_buffer.LineStart(line) > kLongLine)
            widest = std::max(widest, m_widths.X(line, end) + m_preeditWidth);
    }
    return widest;
}

bool LineLayouts::MeasureSome(std::chrono::microseconds budget)
{
    return m_widths.MeasureSome(budget);
}

void LineLayouts::Follow(const TextBuffer::EditedLines& edited)
{
    // All the text new: nothing measured before holds.
    if (edited.units.position == 0 && edited.units.added == m_buffer.Length()) {
        Clear();
        return;
    }
    const Line lastBefore = edited.toLine - edited.shift; // the last touched line, as numbered before
    const Pos moved = edited.units.added - edited.units.removed;
    std::unordered_map<Line, std::unique_ptr<LaidLine>> kept;
    for (auto& [line, laid] : m_lines) {
        if (line < edited.fromLine) {
            kept.emplace(line, std::move(laid));
        } else if (line > lastBefore) {
            laid->Shift(moved);
            kept.emplace(line + edited.shift, std::move(laid));
        }
    }
    m_lines = std::move(kept);
    m_widths.Follow(edited);
}

void LineLayouts::KeepOnly(Line first, Line last, Line alsoKeep)
{
    std::erase_if(m_lines, [&](const auto& entry) {
        return (entry.first < first || entry.first > last) && entry.first != alsoKeep;
    });
}

void LineLayouts::SetPreedit(Pos pos, const QString& text, const QList<QTextLayout::FormatRange>& formats)
{
    for (Pos at : {m_preeditPos, text.isEmpty() ? Pos(-1) : pos}) {
        if (at >= 0)
            m_lines.erase(m_buffer.LineOf(std::min(at, m_buffer.Length())));
    }
    m_preeditPos = text.isEmpty() ? -1 : pos;
    m_preedit = text;
    m_preeditWidth = text.isEmpty() ? 0 : QFontMetricsF(m_font).horizontalAdvance(text);
    m_preeditFormats = formats;
}

LineLayouts::Pos LineLayouts::StretchStart(Line line, Pos unitOffset)
{
    const Pos start = m_buffer.LineStart(line);
    const Pos length = m_buffer.LineEnd(line) - start;
    return start
        + m_widths.PieceStartBefore(line,
                                    std::clamp<Pos>(unitOffset - kStretchLead, 0, std::max<Pos>(0, length - kStretch)));
}

bool LineLayouts::Current(Line line, const LaidLine& laid)
{
    return laid.IsWhole() || laid.x0 == m_widths.X(line, laid.from);
}

const LaidLine& LineLayouts::Visible(Line line, qreal left, qreal right)
{
    auto it = m_lines.find(line);
    if (it != m_lines.end() && Current(line, *it->second)) {
        const LaidLine& laid = *it->second;
        const bool coversLeft = laid.from == laid.lineStart || laid.x0 <= left;
        const bool coversRight = laid.to == laid.lineEnd || laid.Right() >= right;
        if (coversLeft && coversRight)
            return laid;
    }
    const Pos start = m_buffer.LineStart(line);
    const Pos end = m_buffer.LineEnd(line);
    if (end - start <= kLongLine)
        return Make(line, start, end);
    const Pos from = StretchStart(line, m_widths.OffsetAtX(line, left));
    return Make(line, from, std::min(end, from + kStretchLength));
}

const LaidLine& LineLayouts::Around(Line line, Pos pos)
{
    auto it = m_lines.find(line);
    if (it != m_lines.end() && it->second->Holds(pos) && Current(line, *it->second))
        return *it->second;
    const Pos start = m_buffer.LineStart(line);
    const Pos end = m_buffer.LineEnd(line);
    if (end - start <= kLongLine)
        return Make(line, start, end);
    const Pos from = StretchStart(line, pos - start - kStretchLead);
    return Make(line, from, std::min(end, from + kStretchLength));
}

LaidLine& LineLayouts::Make(Line line, Pos from, Pos to)
{
    // A stretch ends after a whole surrogate pair.
    if (to < m_buffer.LineEnd(line) && to > from && QChar::isHighSurrogate(m_buffer.At(to - 1))
        && QChar::isLowSurrogate(m_buffer.At(to)))
        ++to;
    auto laid = std::make_unique<LaidLine>();
    laid->lineStart = m_buffer.LineStart(line);
    laid->lineEnd = m_buffer.LineEnd(line);
    laid->from = from;
    laid->to = to;

    QTextLayout& layout = laid->layout;
    layout.setText(DisplayText(m_buffer, from, to));
    layout.setFont(m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    if (m_preeditPos >= from && m_preeditPos <= to) {
        laid->preeditIndex = static_cast<int>(m_preeditPos - from);
        laid->preeditLength = static_cast<int>(m_preedit.size());
        layout.setPreeditArea(laid->preeditIndex, m_preedit);
        QList<QTextLayout::FormatRange> formats = m_preeditFormats;
        for (QTextLayout::FormatRange& range : formats)
            range.start += laid->preeditIndex;
        layout.setFormats(formats);
    }
    layout.setCacheEnabled(true);
    LayOutUnwrapped(layout);

    if (laid->IsWhole()) {
        m_widest = std::max(m_widest, laid->Right());
    } else {
        // The pieces laid out here are measured now; x of the stretch is then what they say.
        if (laid->preeditIndex < 0)
            m_widths.Learn(line, from, to,
                           [&laid](Pos pos) { return laid->layout.lineAt(0).cursorToX(laid->IndexOf(pos)); });
        laid->x0 = m_widths.X(line, from);
    }
    auto& slot = m_lines[line];
    slot = std::move(laid);
    return *slot;
}

} // namespace view
