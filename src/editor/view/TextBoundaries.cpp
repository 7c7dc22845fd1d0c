#include "editor/view/TextBoundaries.h"

#include "editor/view/QStringUnits.h"
#include "editor/view/DisplayText.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace view {

namespace {

// Far enough for any real grapheme cluster or word.
constexpr Pos kReach = 256;

struct Stretch {
    Pos from;
    Pos to;
    QString text;
};

Stretch StretchAround(const TextBuffer& buffer, Pos pos)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    const Pos from = std::max(buffer.LineStart(line), pos - kReach);
    const Pos to = std::min(buffer.LineEnd(line), pos + kReach);
    return {from, to, TextSlice(buffer, from, to)};
}

Pos Move(const TextBuffer& buffer, Pos pos, bool forward, QTextLayout::CursorMode mode)
{
    const TextBuffer::Line line = buffer.LineOf(pos);
    if (forward && pos >= buffer.LineEnd(line))
        return line + 1 < buffer.LineCount() ? buffer.LineStart(line + 1) : pos;
    if (!forward && pos <= buffer.LineStart(line))
        return line > 0 ? buffer.LineEnd(line - 1) : pos;
    Stretch stretch = StretchAround(buffer, pos);
    QTextLayout layout(stretch.text);
    const int index = static_cast<int>(pos - stretch.from);
    const int moved = forward ? layout.nextCursorPosition(index, mode) : layout.previousCursorPosition(index, mode);
    layout.setText(QString());
    WipeString(stretch.text);
    return stretch.from + moved;
}

} // namespace

Pos NextGrapheme(const TextBuffer& buffer, Pos pos) { return Move(buffer, pos, true, QTextLayout::SkipCharacters); }
Pos PreviousGrapheme(const TextBuffer& buffer, Pos pos) { return Move(buffer, pos, false, QTextLayout::SkipCharacters); }
Pos NextWordStart(const TextBuffer& buffer, Pos pos) { return Move(buffer, pos, true, QTextLayout::SkipWords); }
Pos PreviousWordStart(const TextBuffer& buffer, Pos pos) { return Move(buffer, pos, false, QTextLayout::SkipWords); }

std::pair<Pos, Pos> WordAt(const TextBuffer& buffer, Pos pos)
{
    Stretch stretch = StretchAround(buffer, pos);
    if (stretch.text.isEmpty())
        return {pos, pos};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, stretch.text);
    const int index = static_cast<int>(std::min(pos, stretch.to - 1) - stretch.from);
    finder.setPosition(index + 1);
    const qsizetype start = finder.toPreviousBoundary();
    finder.setPosition(index);
    const qsizetype end = finder.toNextBoundary();
    const std::pair<Pos, Pos> word{stretch.from + std::max<qsizetype>(0, start),
                                   stretch.from + (end < 0 ? stretch.text.size() : end)};
    WipeString(stretch.text);
    return word;
}

} // namespace view
