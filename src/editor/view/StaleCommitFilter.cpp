#include "editor/view/StaleCommitFilter.h"

#include <QInputMethodEvent>

namespace view {

void StaleCommitFilter::CommitRequested(const QString& shownPreedit)
{
    m_requested = shownPreedit;
    m_requestLanded = false;
}

bool StaleCommitFilter::IsStale(const QInputMethodEvent& event, const QString& shownPreedit)
{
    if (!event.preeditString().isEmpty()) {
        m_cancelled.clear();
        m_requested.clear();
        return false;
    }
    if (event.commitString().isEmpty() && event.replacementLength() == 0) {
        // The reading went away without landing: cancelled.
        if (!shownPreedit.isEmpty() && m_requested.isEmpty())
            m_cancelled = shownPreedit;
        return false;
    }
    const QString& commit = event.commitString();
    const bool repeat = shownPreedit.isEmpty() && event.replacementLength() == 0
        && ((!m_cancelled.isEmpty() && commit == m_cancelled) || (m_requestLanded && commit == m_requested));
    m_cancelled.clear();
    // The first commit of a requested reading lands; later ones, with no reading shown
    // between them, are the client or the engine repeating it.
    if (!repeat) {
        m_requestLanded = !m_requested.isEmpty() && commit == m_requested;
        if (!m_requestLanded)
            m_requested.clear();
    }
    return repeat;
}

} // namespace view
