#pragma once

#include <QString>

class QInputMethodEvent;

namespace view {

// Some input contexts keep a reading the user cancelled and commit it when focus moves on (a
// menu or dialog opens) or on a click, however much later. This remembers a reading dropped
// without a commit until the input method shows a new one, and tells which commit only
// repeats it.
class StaleCommitFilter {
public:
    // Called for every input-method event before it is applied, with the preedit shown so far.
    // True when the event's commit is the cancelled reading coming back and must be dropped.
    bool IsStale(const QInputMethodEvent& event, const QString& shownPreedit);

private:
    QString m_cancelled;
};

} // namespace view
