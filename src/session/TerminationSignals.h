#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as events of the event loop: the handler only writes the signal's
// number into a pipe, and Received() comes from the loop once it runs again.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals their default handling back.
    ~TerminationSignals() override;

    // Ends the process as the signal does without a handler.
    [[noreturn]] static void EndAsUnhandled(int signal);

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};
