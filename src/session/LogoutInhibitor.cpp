#include "session/LogoutInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr quint32 kInhibitLogout = 1;
// Long enough for a portal that answers at all, short for a process that is ending.
constexpr int kReleaseTimeoutMs = 500;
// A portal started on demand may take a moment to answer; the end waits at most this long for
// an inhibitor still being granted.
constexpr int kInhibitTimeoutMs = 5000;

} // namespace

LogoutInhibitor::LogoutInhibitor(const QString& reason, QObject* parent) : QObject(parent), m_reason(reason)
{}

LogoutInhibitor::~LogoutInhibitor()
{
    // An inhibitor granted after the end would hold the logout for a program that is gone.
    if (m_asking) {
        m_asking->waitForFinished();
        Granted(*m_asking);
    }
    Release(true);
}

void LogoutInhibitor::SetHeld(bool bHeld, const QString& windowId)
{
    m_bWanted = bHeld;
    if (!bHeld)
        Release(false);
    else if (m_handle.isEmpty() && !m_asking)
        Inhibit(windowId);
}

void LogoutInhibitor::Inhibit(const QString& windowId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortal, kPortalPath, QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    call << windowId << kInhibitLogout << QVariantMap{{QStringLiteral("reason"), m_reason}};
    m_asking = bus.asyncCall(call, kInhibitTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(*m_asking, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        Granted(*finished);
        // Saved while the portal answered: let go at once.
        if (!m_bWanted)
            Release(false);
    });
}

void LogoutInhibitor::Granted(QDBusPendingCall call)
{
    m_asking.reset();
    const QDBusPendingReply<QDBusObjectPath> reply = call;
    if (!reply.isError())
        m_handle = reply.value().path();
}

void LogoutInhibitor::Release(bool bWait)
{
    if (m_handle.isEmpty())
        return;
    const QDBusMessage close = QDBusMessage::createMethodCall(
        kPortal, m_handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
    m_handle.clear();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bWait)
        bus.call(close, QDBus::Block, kReleaseTimeoutMs);
    else
        bus.asyncCall(close);
}
