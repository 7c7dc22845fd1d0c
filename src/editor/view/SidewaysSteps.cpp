#include "editor/view/SidewaysSteps.h"

#include <algorithm>
#include <cmath>

namespace view {

bool SidewaysSteps::Fit(qreal maxOffset)
{
    maxOffset = std::ceil(std::max<qreal>(0, maxOffset));
    const auto pixels = std::max<qint64>(1, static_cast<qint64>(std::ceil(maxOffset / kMaxSteps)));
    const bool changed = pixels != m_pixelsPerStep;
    m_pixelsPerStep = pixels;
    m_maxSteps = static_cast<int>(std::ceil(maxOffset / static_cast<qreal>(pixels)));
    return changed;
}

int SidewaysSteps::Steps(qreal pixels) const
{
    const qreal steps = std::floor(std::max<qreal>(0, pixels) / static_cast<qreal>(m_pixelsPerStep));
    return static_cast<int>(std::min<qreal>(steps, kMaxSteps));
}

} // namespace view
