#pragma once

#include <QString>

class QInputMethodEvent;

namespace view {

// Input contexts that commit a reading twice, or long after it went, and which of their commits
// only repeat one. A reading the user cancelled is kept by some and committed when focus moves
// on (a menu or dialog opens) or on a click, however much later; it is remembered until the
// input method shows a new reading. A reading the field asked to land (a click elsewhere) is
// committed by some twice: from the client's copy, then again by the engine after the reset
// that follows, where the caret now is. Once it landed, the same text committed again before a
// new reading shows only repeats it.
class StaleCommitFilter {
public:
    // Called just before the field asks the input method to land the reading it shows.
    void CommitRequested(const QString& shownPreedit);
    // Called when the field landed that reading itself, the input method having landed nothing.
    void RequestLandedByField() { m_requestLanded = !m_requested.isEmpty(); }
    // Called for every input-method event before it is applied, with the preedit shown so far.
    // True when the event's commit is a reading coming back and must be dropped.
    bool IsStale(const QInputMethodEvent& event, const QString& shownPreedit);

private:
    QString m_cancelled;
    QString m_requested; // the reading asked to land, until it has come twice
    bool m_requestLanded = false;
};

} // namespace view
