#pragma once

#include "editor/buffer/TextBuffer.h"

#include <QBasicTimer>

#include <optional>

class QObject;
class QScrollBar;

namespace view {

// The work the field puts off, under one name: each kind is noted where it arises and done at
// its own time.
// - The lines edits touched are drawn again once the key's edits are all done.
// - Long lines are measured a little at a time, on a zero timer, while the field is idle.
// - A scroll bar that changed is drawn once the text has reached the screen: after a key the
//   user waits for the caret's line, and the bars may follow a moment later.
class DeferredWork {
public:
    using Line = TextBuffer::Line;
    struct Lines {
        Line from = 0;
        Line to = 0;
    };

    // Lines to draw again. Noted again before they are drawn (an undo step of several edits):
    // every line from the first either touched.
    void NoteLines(Lines lines);
    std::optional<Lines> TakeLines();
    void DropLines() { m_lines.reset(); }

    // Measuring goes on in the receiver's timer events until it is done.
    void MeasureWhenIdle(QObject* receiver) { m_measuring.start(0, receiver); }
    void MeasuringDone() { m_measuring.stop(); }
    bool IsMeasuring(int timerId) const { return timerId == m_measuring.timerId(); }

    // A bar's value or range set, or the bar scrolled by its own value: drawn after the text.
    void SetBarValue(QScrollBar* bar, int value);
    void SetBarRange(QScrollBar* bar, int maximum, int pageStep);
    void DrawBarAfterText(QScrollBar* bar);

private:
    std::optional<Lines> m_lines;
    QBasicTimer m_measuring;
};

} // namespace view
