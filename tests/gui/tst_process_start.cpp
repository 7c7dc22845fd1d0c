#include "platform/Application.h"

#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// An application that only looks at the process it was started in.
class ProbeApp : public CWinApp {
public:
    bool InitInstance() override
    {
        dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        getrlimit(RLIMIT_CORE, &core);
        return false;
    }

    int dumpable = -1;
    rlimit core{RLIM_INFINITY, RLIM_INFINITY};
};

} // namespace

class TestProcessStart : public QObject {
    Q_OBJECT
private slots:
    void startedProcessIsKeptOutOfCoreDumps()
    {
        QCOMPARE(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
        char name[] = "sorikai";
        char* argv[] = {name, nullptr};
        ProbeApp app;
        app.Run(1, argv);
        QCOMPARE(app.dumpable, 0);
        QCOMPARE(app.core.rlim_cur, rlim_t{0});
        QCOMPARE(app.core.rlim_max, rlim_t{0});
    }
};

QTEST_APPLESS_MAIN(TestProcessStart)
#include "tst_process_start.moc"
