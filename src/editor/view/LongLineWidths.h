#pragma once

#include "editor/buffer/TextBuffer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

#include <chrono>
#include <functional>
#include <unordered_map>
#include <vector>

namespace view {

// Lines longer than this are laid out a stretch at a time: shaping a line of megabytes as one
// unit takes seconds.
constexpr TextBuffer::Pos kLongLine = 4096;

// Lays text out as the field draws a line: one line that never wraps, trailing spaces included.
void LayOutUnwrapped(QTextLayout& layout);

// Widths of long lines, kept per line in pieces of about a thousand units. A piece is measured
// by its characters' advances a few at a time in the background, and exactly when a stretch
// holding it is laid out; until then it is estimated from the line's pieces already measured.
// So x of a piece's start is known without shaping everything before it, and a line's width is
// exact once all its pieces are measured. Edits remeasure only the pieces they touch.
class LongLineWidths {
public:
    using Pos = TextBuffer::Pos;
    using Line = TextBuffer::Line;

    explicit LongLineWidths(const TextBuffer& buffer);

    void SetFont(const QFont& font, qreal unitAdvance);
    void Clear();
    void Follow(const TextBuffer::EditedLines& edited);

    // The start of a piece of the long line at or before its unit offset `at`; stretches start
    // there, where x is known.
    Pos PieceStartBefore(Line line, Pos at);
    // The unit offset of the long line shown at x, as far as its widths are known.
    Pos OffsetAtX(Line line, qreal x);
    // x of pos on the long line: exact at a piece's start once the pieces before are measured.
    qreal X(Line line, Pos pos);
    // Takes the widths of the pieces inside [from, to) of the line from a layout of them.
    void Learn(Line line, Pos from, Pos to, const std::function<qreal(Pos)>& xInLayout);

    // The widest long line known and the length of the longest.
    qreal Widest();
    Pos LongestKnown() const;
    bool AllMeasured() const;
    // Measures pieces not yet measured until the budget is spent; true once all are measured.
    bool MeasureSome(std::chrono::microseconds budget);

private:
    struct Piece {
        Pos start = 0; // from the line's start
        Pos length = 0;
        qreal width = 0;
        bool measured = false;
        bool shaped = false; // measured from a layout of it, kerning and all
    };
    struct MeasuredLine {
        std::vector<Piece> pieces;
        std::size_t unmeasured = 0;
        qreal measuredWidth = 0; // of the measured pieces
        Pos measuredUnits = 0;
        // x of each piece's start and of the line's end, the first xValid of them up to date,
        // made with unitWidth as the estimate for each unit not measured.
        std::vector<qreal> x;
        std::size_t xValid = 0;
        qreal unitWidth = 0;
    };

    MeasuredLine& Measured(Line line);
    const std::vector<qreal>& Xs(MeasuredLine& measured) const;
    void SetWidth(MeasuredLine& measured, std::size_t index, qreal width) const;
    void Remove(MeasuredLine& measured, std::size_t first, std::size_t last) const;
    std::size_t PieceAt(const MeasuredLine& measured, Pos offset) const;
    // Cuts [from, to) of the line starting at lineStart into pieces, never inside a surrogate pair.
    std::vector<Piece> Cut(Pos lineStart, Pos from, Pos to) const;
    // A piece's width as the sum of its characters' advances; the layouts the field draws
    // correct it for kerning and shaping wherever they are made.
    void Measure(Pos lineStart, std::size_t index, MeasuredLine& measured);
    qreal Advance(char32_t c);
    void FollowWithinLine(Line line, MeasuredLine& measured, const TextBuffer::Change& units);

    const TextBuffer& m_buffer;
    QFontMetricsF m_metrics{QFont()};
    qreal m_unitAdvance = 8;
    std::vector<qreal> m_advances; // of each BMP character met, or -1
    std::unordered_map<char32_t, qreal> m_astralAdvances;
    std::unordered_map<Line, MeasuredLine> m_lines;
};

} // namespace view
