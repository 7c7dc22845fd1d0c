#pragma once

#include <QObject>
#include <QString>

// Tells the desktop, through its portal, that logging out now would lose something: the
// desktop shows reason in its logout dialog. Every call is asynchronous, so a missing or slow
// portal never holds up the window; where none runs, nothing happens and nothing is printed.
class LogoutInhibitor : public QObject {
    Q_OBJECT
public:
    explicit LogoutInhibitor(const QString& reason, QObject* parent = nullptr);
    // Releases what is held, waiting briefly so the release leaves before the process ends.
    ~LogoutInhibitor() override;

    // Holds the inhibitor for the window windowId ("x11:..." or empty) or releases it.
    void SetHeld(bool bHeld, const QString& windowId = {});

private:
    void Inhibit(const QString& windowId);
    void Release(bool bWait);

    QString m_reason;
    bool m_bWanted = false;
    bool m_bAsking = false;
    // The portal's request object while the inhibitor is held.
    QString m_handle;
};
