#pragma once

#include <QtGlobal>

namespace view {

// The sideways scroll bar's steps over the pixels of the widest line. A scroll bar counts in
// int and misbehaves past INT_MAX / 2, about a 300-million-character line: one step is one
// pixel until the widest line passes that, then as many whole pixels as bring it within.
class SidewaysSteps {
public:
    static constexpr qint64 kMaxSteps = 0x3FFFFFFF;

    // Fits the steps to the largest offset; true when the pixels of a step changed.
    bool Fit(qreal maxOffset);
    // The bar's range: enough steps to reach the largest offset.
    int MaxSteps() const { return m_maxSteps; }
    qint64 PixelsPerStep() const { return m_pixelsPerStep; }
    // The step at or before an offset, and the offset of a step.
    int Steps(qreal pixels) const;
    qreal Pixels(int steps) const { return static_cast<qreal>(steps) * static_cast<qreal>(m_pixelsPerStep); }

private:
    qint64 m_pixelsPerStep = 1;
    int m_maxSteps = 0;
};

} // namespace view
