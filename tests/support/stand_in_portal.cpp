// The desktop portal's logout inhibitor as tests need it: it takes the portal's name on the
// session bus and reports on standard output, one line each, "ready",
// "inhibit <flags> <window> <reason>" and "close <request handle>".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <cstdio>

namespace {

void Report(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

class Request : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    explicit Request(const QString& path) : m_path(path) {}

public slots:
    Q_SCRIPTABLE void Close()
    {
        Report(QStringLiteral("close ") + m_path);
        QDBusConnection::sessionBus().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
};

class InhibitPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public slots:
    Q_SCRIPTABLE QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options)
    {
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/test/%1").arg(++m_count);
        auto* request = new Request(path);
        QDBusConnection::sessionBus().registerObject(path, request, QDBusConnection::ExportScriptableSlots);
        Report(QStringLiteral("inhibit %1 %2 %3")
                   .arg(flags)
                   .arg(window, options.value(QStringLiteral("reason")).toString()));
        return QDBusObjectPath(path);
    }

private:
    int m_count = 0;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InhibitPortal portal;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportScriptableSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    Report(QStringLiteral("ready"));
    return app.exec();
}

#include "stand_in_portal.moc"
