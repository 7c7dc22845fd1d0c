#include "app/SorikaiApp.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

int g_dumpable = -1;
rlimit g_core{RLIM_INFINITY, RLIM_INFINITY};

// Looks at the process once the main window runs, then ends the window.
void ProbeTheProcessOnceTheWindowRuns()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        timer->stop();
        g_dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        getrlimit(RLIMIT_CORE, &g_core);
        window->done(QDialog::Rejected);
    });
    timer->start(5);
}

} // namespace

class TestProcessStart : public QObject {
    Q_OBJECT
private slots:
    void startedProcessIsKeptOutOfCoreDumps()
    {
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
        qAddPreRoutine(ProbeTheProcessOnceTheWindowRuns);
        char name[] = "sorikai";
        char* argv[] = {name, nullptr};
        CSorikaiApp app;
        app.Run(1, argv);
        QCOMPARE(g_dumpable, 0);
        QCOMPARE(g_core.rlim_cur, rlim_t{0});
        QCOMPARE(g_core.rlim_max, rlim_t{0});
    }
};

QTEST_APPLESS_MAIN(TestProcessStart)
#include "tst_process_start.moc"
