#include "editor/view/StaleCommitFilter.h"

#include <QInputMethodEvent>

namespace view {

bool StaleCommitFilter::IsStale(const QInputMethodEvent& event, const QString& shownPreedit)
{
    const bool noCommit = event.commitString().isEmpty() && event.replacementLength() == 0;
    if (!event.preeditString().isEmpty()) {
        m_cancelled.clear();
        return false;
    }
    if (noCommit) {
        // The reading went away without landing: cancelled.
        if (!shownPreedit.isEmpty())
            m_cancelled = shownPreedit;
        return false;
    }
    const bool stale = shownPreedit.isEmpty() && !m_cancelled.isEmpty() && event.commitString() == m_cancelled
                    && event.replacementLength() == 0;
    m_cancelled.clear();
    return stale;
}

} // namespace view
