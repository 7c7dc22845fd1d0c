#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QString>

#include <optional>

// Tells the desktop, through its portal, that logging out now would lose something: the
// desktop shows reason in its logout dialog. Every call is asynchronous, so a missing or slow
// portal never holds up the window; where none runs, nothing happens and nothing is printed.
class LogoutInhibitor : public QObject {
    Q_OBJECT
public:
    explicit LogoutInhibitor(const QString& reason, QObject* parent = nullptr);
    // Releases what is held, or is still being granted, waiting briefly so the release leaves
    // before the process ends.
    ~LogoutInhibitor() override;

    // Holds the inhibitor for the window windowId ("x11:..." or empty) or releases it.
    void SetHeld(bool bHeld, const QString& windowId = {});

private:
    void Inhibit(const QString& windowId);
    void Granted(QDBusPendingCall call); // a copy: it resets m_asking
    void Release(bool bWait);

    QString m_reason;
    bool m_bWanted = false;
    // The portal's answer while it is awaited.
    std::optional<QDBusPendingCall> m_asking;
    // The portal's request object while the inhibitor is held.
    QString m_handle;
};
