#include "GuiTesting.h"
#include "ModalScript.h"
#include "ReportingProcess.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "ui/SessionWatch.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kInhibit = QStringLiteral("inhibit 1  保存していない変更があります");

QStringList g_printed;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform's own note on every message box.
    if (!message.contains(QLatin1String("propagateSizeHints")))
        g_printed.append(message);
}

} // namespace

// While the note has unsaved changes the desktop portal holds a logout inhibitor for it.
class TestLogoutInhibitor : public QObject {
    Q_OBJECT
private slots:
    // A private session bus, unless the test runs without any.
    void initTestCase()
    {
        SetUpToolkit();
        if (qEnvironmentVariableIsSet("SORIKAI_TEST_NO_BUS")) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            return;
        }
        m_bus = std::make_unique<ReportingProcess>(QStringLiteral("dbus-daemon"),
                                                   QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                               QStringLiteral("--nopidfile"),
                                                               QStringLiteral("--print-address=1")});
        const QString address = m_bus->WaitFor(QStringLiteral("unix:"));
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }

    void cleanupTestCase() { m_bus.reset(); }

    // Held from the first unsaved change, released by a save, by a note that replaces it, and
    // by the end of the program.
    void heldWhileChangesAreUnsaved()
    {
        if (!m_bus)
            QSKIP("needs a bus");
        ReportingProcess portal(QStringLiteral(STAND_IN_PORTAL));
        QVERIFY(!portal.WaitFor(QStringLiteral("ready")).isEmpty());
        QTemporaryDir dir;
        MainWindow w;
        auto watch = std::make_unique<SessionWatch>(w.dlg, std::string());
        QTest::qWait(200);
        QCOMPARE(portal.Lines(), QStringList{QStringLiteral("ready")});

        TypeText(w.edit(), QStringLiteral("one"));
        QCOMPARE(portal.WaitFor(QStringLiteral("inhibit")), kInhibit);
        TypeText(w.edit(), QStringLiteral(" two"));
        const QString saved = dir.filePath(QStringLiteral("a.txt"));
        ModalScript save;
        save.Then(ModalScript::ChooseFile(saved));
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(save);
        QCOMPARE(portal.WaitFor(QStringLiteral("close")),
                 QStringLiteral("close /org/freedesktop/portal/desktop/request/test/1"));

        // Replaced by a note with nothing unsaved, after No to the question.
        TypeText(w.edit(), QStringLiteral(" three"));
        QTRY_COMPARE(portal.Lines().filter(QStringLiteral("inhibit")).size(), 2);
        ModalScript open;
        open.Then(ModalScript::Press(QMessageBox::No)).Then(ModalScript::ChooseFile(saved));
        TriggerAction(w.dlg, "actionFileOpen");
        VERIFY_SCRIPT(open);
        QTRY_COMPARE(portal.Lines().filter(QStringLiteral("close")).size(), 2);

        // The program's end.
        TypeText(w.edit(), QStringLiteral(" four"));
        QTRY_COMPARE(portal.Lines().filter(QStringLiteral("inhibit")).size(), 3);
        watch.reset();
        QTRY_COMPARE(portal.Lines().filter(QStringLiteral("close")).size(), 3);
        QCOMPARE(portal.Lines().size(), 7);
    }

    // No portal on the bus, or no bus: the window works, and nothing is printed.
    void withoutAPortalNothingIsPrinted()
    {
        g_printed.clear();
        const QtMessageHandler previous = qInstallMessageHandler(Record);
        {
            MainWindow w;
            SessionWatch watch(w.dlg, {});
            TypeText(w.edit(), QStringLiteral("one"));
            QTest::qWait(500);
            ModalScript discard;
            discard.Then(ModalScript::Press(QMessageBox::No));
            w.dlg.OnFileNew();
            VERIFY_SCRIPT(discard);
            TypeText(w.edit(), QStringLiteral("two"));
            QTest::qWait(500);
            QCOMPARE(w.edit()->text(), QStringLiteral("two"));
        }
        qInstallMessageHandler(previous);
        QCOMPARE(g_printed.join(QStringLiteral(" | ")), QString());
    }

private:
    std::unique_ptr<ReportingProcess> m_bus;
};

QTEST_MAIN(TestLogoutInhibitor)
#include "tst_logout_inhibitor.moc"
