#pragma once

#include "editor/buffer/TextBuffer.h"
#include "editor/view/LongLineWidths.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <chrono>
#include <memory>
#include <unordered_map>

namespace view {

// The layout of one line as drawn: the whole line, or for a long line only a stretch of a few
// thousand units around what is shown, starting where the line's measured widths put it.
// x counts from the start of the line; outside the stretch it is estimated.
struct LaidLine {
    using Pos = TextBuffer::Pos;

    QTextLayout layout;
    Pos lineStart = 0;
    Pos lineEnd = 0;
    Pos from = 0; // the stretch laid out: [from, to)
    Pos to = 0;
    qreal x0 = 0;          // x of `from`
    int preeditIndex = -1; // where the preedit sits in the layout's text, or -1
    int preeditLength = 0;

    ~LaidLine();
    void Shift(Pos units);
    bool Holds(Pos pos) const { return pos >= from && pos <= to; }
    bool IsWhole() const { return from == lineStart && to == lineEnd; }
    // Layout index of pos (clamped to the stretch) and back.
    int IndexOf(Pos pos) const;
    Pos PosOf(int index) const;
    qreal X(Pos pos) const;
    Pos PosAtX(qreal x) const;
    qreal Right() const; // x where the stretch ends
};

// Layouts of the lines on screen (and the caret's), made on demand and dropped once off
// screen, so nothing is kept per line of a long note.
class LineLayouts {
public:
    using Pos = TextBuffer::Pos;
    using Line = TextBuffer::Line;

    explicit LineLayouts(const TextBuffer& buffer);

    void SetFont(const QFont& font);
    // The width the widest line needs: lines measured since the text or font was set, and an
    // estimate while the longest line is not measured yet.
    qreal ContentWidth();
    // Measures long lines' pieces for about the budget; true once all are measured.
    bool MeasureSome(std::chrono::microseconds budget);
    bool AllMeasured() const { return m_widths.AllMeasured(); }

    // The layout showing [left, right) of the line.
    const LaidLine& Visible(Line line, qreal left, qreal right);
    // A layout of the line that holds pos.
    const LaidLine& Around(Line line, Pos pos);
    // x of pos on its line, laid out if needed.
    qreal X(Line line, Pos pos) { return Around(line, pos).X(pos); }

    // The input method's text shown at pos, or none when text is empty.
    void SetPreedit(Pos pos, const QString& text, const QList<QTextLayout::FormatRange>& formats);

    // Follows an edit the buffer reports: the lines it touched are laid out again when next
    // asked for, later lines keep their layouts, moved along.
    void Follow(const TextBuffer::EditedLines& edited);
    void KeepOnly(Line first, Line last, Line alsoKeep);
    // Drops every layout and the measured widths (text or font replaced).
    void Clear();

private:
    LaidLine& Make(Line line, Pos from, Pos to);
    Pos StretchStart(Line line, Pos unitOffset);
    // A stretch laid out before the widths before it were measured starts at another x now.
    bool Current(Line line, const LaidLine& laid);

    const TextBuffer& m_buffer;
    QFont m_font;
    qreal m_unitAdvance = 8;
    qreal m_widest = 0;
    Pos m_preeditPos = -1;
    QString m_preedit;
    qreal m_preeditWidth = 0;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    std::unordered_map<Line, std::unique_ptr<LaidLine>> m_lines;
    LongLineWidths m_widths;
};

} // namespace view
