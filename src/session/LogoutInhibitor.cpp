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

} // namespace

LogoutInhibitor::LogoutInhibitor(const QString& reason, QObject* parent) : QObject(parent), m_reason(reason)
{}

LogoutInhibitor::~LogoutInhibitor()
{
    Release(true);
}

void LogoutInhibitor::SetHeld(bool bHeld, const QString& windowId)
{
    m_bWanted = bHeld;
    if (!bHeld)
        Release(false);
    else if (m_handle.isEmpty() && !m_bAsking)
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
    m_bAsking = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        m_bAsking = false;
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError())
            return;
        m_handle = reply.value().path();
        // Saved while the portal answered: let go at once.
        if (!m_bWanted)
            Release(false);
    });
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
