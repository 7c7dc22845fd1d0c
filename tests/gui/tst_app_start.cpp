#include "app/SorikaiApp.h"
#include "ui/SorikaiDlg.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// What a run's main window is ended with, and what was seen while it ran.
int g_endWith = 0;
bool g_windowRan = false;
QStringList g_toolkitArguments;
QString g_startupPath;

// Runs as each toolkit application object is made, before the main window exists.
void EndTheMainWindowOnceItRuns()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* window = qobject_cast<CSorikaiDlg*>(QApplication::activeModalWidget());
        if (window == nullptr)
            return;
        timer->stop();
        g_windowRan = true;
        g_toolkitArguments = QCoreApplication::arguments();
        g_startupPath = window->m_strStartupPath;
        window->done(g_endWith);
    });
    timer->start(5);
}

} // namespace

class TestAppStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qAddPreRoutine(EndTheMainWindowOnceItRuns); }

    // Whatever the window ends with, the process ends with 0; the toolkit sees none of the
    // arguments, so options of its own ("-platform", "-reverse") are only the note's path.
    void exitsWithZeroAndKeepsTheArgumentsFromTheToolkit()
    {
        for (int result : {int(QDialog::Accepted), int(QDialog::Rejected), -1, 7}) {
            char program[] = "sorikai";
            char platform[] = "-platform";
            char noSuchPlatform[] = "nosuch";
            char reverse[] = "-reverse";
            char* argv[] = {program, platform, noSuchPlatform, reverse, nullptr};
            g_endWith = result;
            g_windowRan = false;
            CSorikaiApp app;
            QCOMPARE(app.Run(4, argv), 0);
            QVERIFY(g_windowRan);
            QCOMPARE(g_toolkitArguments, QStringList{QStringLiteral("sorikai")});
            QCOMPARE(g_startupPath, QStringLiteral("-platform"));
        }
    }
};

QTEST_APPLESS_MAIN(TestAppStart)
#include "tst_app_start.moc"
