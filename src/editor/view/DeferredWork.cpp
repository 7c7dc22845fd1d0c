#include "editor/view/DeferredWork.h"

#include "qtsupport/RepaintAfterText.h"

#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace view {

void DeferredWork::NoteLines(Lines lines)
{
    if (m_lines)
        lines = {std::min(lines.from, m_lines->from), std::numeric_limits<Line>::max()};
    m_lines = lines;
}

std::optional<DeferredWork::Lines> DeferredWork::TakeLines()
{
    return std::exchange(m_lines, std::nullopt);
}

void DeferredWork::SetBarValue(QScrollBar* bar, int value)
{
    SetScrollValueAfterText(bar, value);
}

void DeferredWork::SetBarRange(QScrollBar* bar, int maximum, int pageStep)
{
    SetScrollRangeAfterText(bar, maximum, pageStep);
}

void DeferredWork::DrawBarAfterText(QScrollBar* bar)
{
    RepaintAfterText(bar);
}

} // namespace view
