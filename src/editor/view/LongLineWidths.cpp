#include "editor/view/LongLineWidths.h"

#include "editor/view/DisplayText.h"
#include "qtsupport/QStringUnits.h"

#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace view {

namespace {

constexpr TextBuffer::Pos kPiece = 1024;
// Pieces measured as soon as a line is met, spread over it, so that the first estimate of
// the rest is taken from the line's own text.
constexpr std::size_t kSamples = 8;

} // namespace

void LayOutUnwrapped(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    textLine.setLineWidth(1e9);
    textLine.setPosition(QPointF(0, 0));
    layout.endLayout();
}

LongLineWidths::LongLineWidths(const TextBuffer& buffer) : m_buffer(buffer)
{}

void LongLineWidths::SetFont(const QFont& font, qreal unitAdvance)
{
    m_metrics = QFontMetricsF(font);
    m_unitAdvance = unitAdvance;
    m_advances.clear();
    m_astralAdvances.clear();
    Clear();
}

void LongLineWidths::Clear()
{
    m_lines.clear();
}

std::vector<LongLineWidths::Piece> LongLineWidths::Cut(Pos lineStart, Pos from, Pos to) const
{
    std::vector<Piece> pieces;
    for (Pos start = from; start < to;) {
        Pos end = to - start <= 2 * kPiece ? to : start + kPiece;
        if (end < to && QChar::isHighSurrogate(m_buffer.At(lineStart + end - 1))
            && QChar::isLowSurrogate(m_buffer.At(lineStart + end)))
            ++end;
        pieces.push_back({start, end - start});
        start = end;
    }
    return pieces;
}

void LongLineWidths::Measure(Pos lineStart, std::size_t index, MeasuredLine& measured)
{
    const Piece& piece = measured.pieces[index];
    QString text = DisplayText(m_buffer, lineStart + piece.start, lineStart + piece.start + piece.length);
    qreal width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        width += Advance(c);
    }
    WipeString(text);
    SetWidth(measured, index, width);
}

qreal LongLineWidths::Advance(char32_t c)
{
    if (c < 0x10000) {
        if (m_advances.empty())
            m_advances.assign(0x10000, -1);
        qreal& advance = m_advances[c];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
        return advance;
    }
    auto [it, added] = m_astralAdvances.try_emplace(c, 0);
    if (added)
        it->second = m_metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
    return it->second;
}

void LongLineWidths::SetWidth(MeasuredLine& measured, std::size_t index, qreal width) const
{
    Piece& piece = measured.pieces[index];
    if (piece.measured) {
        measured.measuredWidth -= piece.width;
        measured.measuredUnits -= piece.length;
    } else {
        --measured.unmeasured;
    }
    piece.measured = true;
    piece.width = width;
    measured.measuredWidth += width;
    measured.measuredUnits += piece.length;
    measured.xValid = std::min(measured.xValid, index + 1);
}

void LongLineWidths::Remove(MeasuredLine& measured, std::size_t first, std::size_t last) const
{
    for (std::size_t i = first; i <= last; ++i) {
        const Piece& piece = measured.pieces[i];
        if (piece.measured) {
            measured.measuredWidth -= piece.width;
            measured.measuredUnits -= piece.length;
        } else {
            --measured.unmeasured;
        }
    }
    measured.pieces.erase(measured.pieces.begin() + static_cast<std::ptrdiff_t>(first),
                          measured.pieces.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    measured.xValid = std::min(measured.xValid, first + 1);
}

LongLineWidths::MeasuredLine& LongLineWidths::Measured(Line line)
{
    auto it = m_lines.find(line);
    if (it != m_lines.end())
        return it->second;
    MeasuredLine& measured = m_lines[line];
    const Pos lineStart = m_buffer.LineStart(line);
    measured.pieces = Cut(lineStart, 0, m_buffer.LineEnd(line) - lineStart);
    measured.unmeasured = measured.pieces.size();
    const std::size_t count = measured.pieces.size();
    for (std::size_t i = 0; i < std::min(kSamples, count); ++i)
        Measure(lineStart, i * count / std::min(kSamples, count), measured);
    return measured;
}

const std::vector<qreal>& LongLineWidths::Xs(MeasuredLine& measured) const
{
    const qreal unitWidth = measured.measuredUnits > 0
        ? measured.measuredWidth / static_cast<qreal>(measured.measuredUnits)
        : m_unitAdvance;
    // A new estimate moves every x after a piece not measured.
    if (unitWidth != measured.unitWidth && measured.unmeasured > 0)
        measured.xValid = 0;
    measured.unitWidth = unitWidth;
    const std::size_t count = measured.pieces.size();
    measured.x.resize(count + 1);
    measured.x[0] = 0;
    for (std::size_t i = std::max<std::size_t>(measured.xValid, 1); i <= count; ++i) {
        const Piece& piece = measured.pieces[i - 1];
        measured.x[i] = measured.x[i - 1]
            + (piece.measured ? piece.width : static_cast<qreal>(piece.length) * unitWidth);
    }
    measured.xValid = count + 1;
    return measured.x;
}

std::size_t LongLineWidths::PieceAt(const MeasuredLine& measured, Pos offset) const
{
    const auto after = std::upper_bound(measured.pieces.begin(), measured.pieces.end(), offset,
                                        [](Pos at, const Piece& piece) { return at < piece.start; });
    return after == measured.pieces.begin() ? 0 : static_cast<std::size_t>(after - measured.pieces.begin()) - 1;
}

LongLineWidths::Pos LongLineWidths::PieceStartBefore(Line line, Pos at)
{
    const MeasuredLine& measured = Measured(line);
    return measured.pieces[PieceAt(measured, at)].start;
}

LongLineWidths::Pos LongLineWidths::OffsetAtX(Line line, qreal x)
{
    MeasuredLine& measured = Measured(line);
    const std::vector<qreal>& xs = Xs(measured);
    const auto after = std::upper_bound(xs.begin(), xs.end() - 1, x);
    const std::size_t i = after == xs.begin() ? 0 : static_cast<std::size_t>(after - xs.begin()) - 1;
    const Piece& piece = measured.pieces[std::min(i, measured.pieces.size() - 1)];
    const qreal width = xs[i + 1] - xs[i];
    const Pos into = width > 0 ? static_cast<Pos>((x - xs[i]) * static_cast<qreal>(piece.length) / width) : 0;
    return piece.start + std::clamp<Pos>(into, 0, piece.length);
}

qreal LongLineWidths::X(Line line, Pos pos)
{
    MeasuredLine& measured = Measured(line);
    const std::vector<qreal>& xs = Xs(measured);
    const Pos offset = pos - m_buffer.LineStart(line);
    const std::size_t i = PieceAt(measured, offset);
    const Piece& piece = measured.pieces[i];
    return xs[i]
        + static_cast<qreal>(offset - piece.start) * (xs[i + 1] - xs[i])
        / static_cast<qreal>(std::max<Pos>(1, piece.length));
}

void LongLineWidths::Learn(Line line, Pos from, Pos to, const std::function<qreal(Pos)>& xInLayout)
{
    MeasuredLine& measured = Measured(line);
    const Pos lineStart = m_buffer.LineStart(line);
    // x in the layout costs a walk over its glyphs: each edge is asked once, and pieces
    // already taken from a layout are left as they are.
    Pos edge = -1;
    qreal edgeX = 0;
    for (std::size_t i = PieceAt(measured, from - lineStart); i < measured.pieces.size(); ++i) {
        const Pos start = lineStart + measured.pieces[i].start;
        const Pos end = start + measured.pieces[i].length;
        if (end > to)
            break;
        if (start < from || measured.pieces[i].shaped)
            continue;
        const qreal startX = start == edge ? edgeX : xInLayout(start);
        edge = end;
        edgeX = xInLayout(end);
        SetWidth(measured, i, edgeX - startX);
        measured.pieces[i].shaped = true;
    }
}

qreal LongLineWidths::Widest()
{
    qreal widest = 0;
    for (auto& [line, measured] : m_lines)
        widest = std::max(widest, Xs(measured).back());
    return widest;
}

LongLineWidths::Pos LongLineWidths::LongestKnown() const
{
    Pos longest = 0;
    for (const auto& [line, measured] : m_lines)
        longest = std::max(longest, measured.pieces.back().start + measured.pieces.back().length);
    return longest;
}

bool LongLineWidths::AllMeasured() const
{
    return std::all_of(m_lines.begin(), m_lines.end(), [](const auto& entry) { return entry.second.unmeasured == 0; });
}

bool LongLineWidths::MeasureSome(std::chrono::microseconds budget)
{
    const auto deadline = std::chrono::steady_clock::now() + budget;
    for (auto& [line, measured] : m_lines) {
        const Pos lineStart = m_buffer.LineStart(line);
        for (std::size_t i = 0; i < measured.pieces.size() && measured.unmeasured > 0; ++i) {
            if (measured.pieces[i].measured)
                continue;
            Measure(lineStart, i, measured);
            if (std::chrono::steady_clock::now() >= deadline)
                return AllMeasured();
        }
    }
    return true;
}

void LongLineWidths::Follow(const TextBuffer::EditedLines& edited)
{
    const Line lastBefore = edited.toLine - edited.shift; // the last touched line, as numbered before
    std::unordered_map<Line, MeasuredLine> kept;
    for (auto& [line, measured] : m_lines) {
        if (line < edited.fromLine) {
            kept.emplace(line, std::move(measured));
        } else if (line > lastBefore) {
            kept.emplace(line + edited.shift, std::move(measured));
        } else if (edited.fromLine == edited.toLine && edited.shift == 0
                   && m_buffer.LineEnd(line) - m_buffer.LineStart(line) > kLongLine) {
            FollowWithinLine(line, measured, edited.units);
            kept.emplace(line, std::move(measured));
        }
    }
    m_lines = std::move(kept);
}

void LongLineWidths::FollowWithinLine(Line line, MeasuredLine& measured, const TextBuffer::Change& units)
{
    const Pos lineStart = m_buffer.LineStart(line);
    const Pos at = units.position - lineStart;
    std::size_t first = PieceAt(measured, at);
    // What the piece before ends with may change too (a surrogate pair joined across the edge).
    if (first > 0 && measured.pieces[first].start == at)
        --first;
    const std::size_t last = PieceAt(measured, at + std::max<Pos>(0, units.removed - 1));
    const Pos moved = units.added - units.removed;
    const Pos from = measured.pieces[first].start;
    const Pos to = measured.pieces[last].start + measured.pieces[last].length + moved;
    Remove(measured, first, last);
    const std::vector<Piece> cut = Cut(lineStart, from, to);
    measured.pieces.insert(measured.pieces.begin() + static_cast<std::ptrdiff_t>(first), cut.begin(), cut.end());
    measured.unmeasured += cut.size();
    for (std::size_t i = first + cut.size(); i < measured.pieces.size(); ++i)
        measured.pieces[i].start += moved;
}

} // namespace view
