#include "GuiTesting.h"
#include "ModalScript.h"
#include "ReportingProcess.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "ui/SessionWatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <signal.h>
#include <unistd.h>

namespace {

const QString kQuestion = QStringLiteral("変更内容を保存しますか？");

// The session manager of the tests, with the window registered with it.
struct Session {
    Session() : manager(QStringLiteral(XSMP_TEST_MANAGER))
    {
        address = manager.WaitFor(QStringLiteral("address ")).mid(8);
        watch = std::make_unique<SessionWatch>(w.dlg, address.toStdString());
    }

    ReportingProcess manager;
    QString address;
    MainWindow w;
    std::unique_ptr<SessionWatch> watch;
};

} // namespace

// The desktop's session ends the window: the session manager's logout and the signals that end
// a process ask about unsaved text first; a manager that goes away ends nothing.
class TestSessionEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    // answer: the reply to the question ("" when nothing is unsaved), "Yes" saving by Save As,
    // "Yes, cancelled" cancelling its file dialog.
    void logoutAsksWhileTheManagerWaits_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shutdownCancelled");
        QTest::newRow("nothing unsaved") << "" << false;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("Yes") << "Yes" << false;
        QTest::newRow("Cancel") << "Cancel" << true;
        QTest::newRow("Yes, save cancelled") << "Yes, cancelled" << true;
    }

    void logoutAsksWhileTheManagerWaits()
    {
        QFETCH(QString, answer);
        QFETCH(bool, shutdownCancelled);
        Session s;
        QVERIFY(!s.manager.WaitFor(QStringLiteral("registered")).isEmpty());
        QVERIFY(s.watch->Client().Connected());
        if (!answer.isEmpty())
            TypeText(s.w.edit(), QStringLiteral("unsaved note"));
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("note.txt"));

        ModalScript script;
        if (answer == QStringLiteral("No"))
            script.Then(ModalScript::Press(QMessageBox::No));
        else if (answer == QStringLiteral("Cancel"))
            script.Then(ModalScript::Press(QMessageBox::Cancel));
        else if (answer.startsWith(QStringLiteral("Yes")))
            script.Then(ModalScript::Press(QMessageBox::Yes));
        if (answer == QStringLiteral("Yes"))
            script.Then([&](QWidget* dialog) {
                // The manager still waits while the file is chosen.
                QVERIFY(!s.manager.Lines().join(' ').contains(QStringLiteral("save-done")));
                ModalScript::ChooseFile(saved)(dialog);
            });
        else if (answer == QStringLiteral("Yes, cancelled"))
            script.Then(ModalScript::Cancel());

        s.manager.Send("save-shutdown-any");
        if (!answer.isEmpty()) {
            QVERIFY(!s.manager.WaitFor(QStringLiteral("interact-request")).isEmpty());
            QCOMPARE(script.Log(), QStringList()); // nothing shown before the manager lets it
            s.manager.Send("interact");
            QCOMPARE(s.manager.WaitFor(QStringLiteral("interact-done")),
                     shutdownCancelled ? QStringLiteral("interact-done cancel=1")
                                       : QStringLiteral("interact-done cancel=0"));
        }
        QCOMPARE(s.manager.WaitFor(QStringLiteral("save-done")),
                 shutdownCancelled ? QStringLiteral("save-done success=0") : QStringLiteral("save-done success=1"));
        if (answer.isEmpty())
            QVERIFY(!s.manager.Lines().contains(QStringLiteral("interact-request")));
        if (answer.startsWith(QStringLiteral("Yes")))
            QCOMPARE(QFile::exists(saved), answer == QStringLiteral("Yes"));

        if (shutdownCancelled) {
            s.manager.Send("cancel");
            QTest::qWait(200);
            QVERIFY(s.w.dlg.isVisible());
            QCOMPARE(s.w.edit()->text(), QStringLiteral("unsaved note"));
            QVERIFY(s.w.dlg.m_bModified);
        } else {
            // Told to end: no second question.
            s.manager.Send("die");
            QTRY_VERIFY(!s.w.dlg.isVisible());
        }
        VERIFY_SCRIPT(script);
        if (!answer.isEmpty())
            QVERIFY(script.Log().first().endsWith(kQuestion));
    }

    // A checkpoint, or a shutdown that allows no questions, is answered at once with nothing shown.
    void aSaveWithoutQuestionsIsAnsweredAtOnce_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("checkpoint") << QByteArray("save-checkpoint-any");
        QTest::newRow("shutdown, no interaction") << QByteArray("save-shutdown-none");
    }

    void aSaveWithoutQuestionsIsAnsweredAtOnce()
    {
        QFETCH(QByteArray, request);
        Session s;
        QVERIFY(!s.manager.WaitFor(QStringLiteral("registered")).isEmpty());
        TypeText(s.w.edit(), QStringLiteral("unsaved note"));
        ModalScript script;
        s.manager.Send(request);
        QCOMPARE(s.manager.WaitFor(QStringLiteral("save-done")), QStringLiteral("save-done success=1"));
        QVERIFY(!s.manager.Lines().contains(QStringLiteral("interact-request")));
        QTest::qWait(200);
        VERIFY_SCRIPT(script);
        QVERIFY(script.Log().isEmpty());
        QVERIFY(s.w.dlg.isVisible());
    }

    // The manager killed, idle or while the program waits to ask: the window and its text stay.
    void aManagerThatGoesAwayEndsNothing_data()
    {
        QTest::addColumn<bool>("waitingToAsk");
        QTest::newRow("idle") << false;
        QTest::newRow("waiting to ask") << true;
    }

    void aManagerThatGoesAwayEndsNothing()
    {
        QFETCH(bool, waitingToAsk);
        Session s;
        QVERIFY(!s.manager.WaitFor(QStringLiteral("registered")).isEmpty());
        TypeText(s.w.edit(), QStringLiteral("unsaved note"));
        if (waitingToAsk) {
            s.manager.Send("save-shutdown-any");
            QVERIFY(!s.manager.WaitFor(QStringLiteral("interact-request")).isEmpty());
        }
        s.manager.Process().kill();
        QTRY_VERIFY(!s.watch->Client().Connected());
        QVERIFY(s.w.dlg.isVisible());
        QCOMPARE(s.w.edit()->text(), QStringLiteral("unsaved note"));
        // Still the window's own question on Exit.
        ModalScript script;
        script.Then(ModalScript::Press(QMessageBox::Cancel));
        TriggerAction(s.w.dlg, "actionFileExit");
        VERIFY_SCRIPT(script);
        QVERIFY(s.w.dlg.isVisible());
    }

    // Each signal is the window's close request: the end at once with nothing unsaved, the
    // question otherwise.
    void aSignalIsACloseRequest_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("unsaved");
        for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
            const QString name = QString::fromLatin1(sigabbrev_np(signal));
            QTest::newRow(qPrintable(name + QStringLiteral(", nothing unsaved"))) << signal << false;
            QTest::newRow(qPrintable(name + QStringLiteral(", unsaved"))) << signal << true;
        }
    }

    void aSignalIsACloseRequest()
    {
        QFETCH(int, signal);
        QFETCH(bool, unsaved);
        MainWindow w;
        SessionWatch watch(w.dlg, {});
        if (unsaved)
            TypeText(w.edit(), QStringLiteral("unsaved note"));
        ModalScript script;
        if (unsaved)
            script.Then(ModalScript::Press(QMessageBox::Cancel));
        raise(signal);
        if (unsaved) {
            QTRY_VERIFY(script.AllStepsUsed());
            VERIFY_SCRIPT(script);
            QVERIFY(script.Log().first().endsWith(kQuestion));
            QVERIFY(w.dlg.isVisible());
            // Another signal later asks again.
            ModalScript again;
            again.Then(ModalScript::Press(QMessageBox::No));
            raise(signal);
            QTRY_VERIFY(!w.dlg.isVisible());
            VERIFY_SCRIPT(again);
            return;
        }
        QTRY_VERIFY(!w.dlg.isVisible());
        VERIFY_SCRIPT(script);
        QVERIFY(script.Log().isEmpty());
    }

    // A signal that comes while a dialog is open waits for it; nothing asks over it.
    void aSignalWaitsForAnOpenDialog()
    {
        MainWindow w;
        SessionWatch watch(w.dlg, {});
        TypeText(w.edit(), QStringLiteral("unsaved note"));
        ModalScript script;
        script
            .Then([](QWidget* dialog) {
                raise(SIGTERM);
                QTest::qWait(300);
                ModalScript::Cancel()(dialog);
            })
            .Then(ModalScript::Press(QMessageBox::Cancel));
        TriggerAction(w.dlg, "actionFileSaveAs");
        QTRY_VERIFY(script.AllStepsUsed());
        VERIFY_SCRIPT(script);
        QVERIFY(script.Log().at(0).startsWith(QStringLiteral("QFileDialog")));
        QVERIFY(script.Log().at(1).endsWith(kQuestion));
    }

    // A second signal of the same kind while the question shows ends the program as the signal
    // always did. Run in a child of the test, which the signal ends.
    void aSecondSignalEndsTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            QTest::newRow(sigabbrev_np(signal)) << signal;
    }

    void aSecondSignalEndsTheProgram()
    {
        QFETCH(int, signal);
        ReportingProcess child(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("\"$0\" childAsksOnASignal; echo status $?"),
                                QCoreApplication::applicationFilePath()});
        QVERIFY(!child.WaitFor(QStringLiteral("ready")).isEmpty());
        const qint64 pid = child.Lines().filter(QStringLiteral("ready")).first().section(' ', 1).toLongLong();
        kill(pid_t(pid), signal);
        QVERIFY(!child.WaitFor(QStringLiteral("asking")).isEmpty());
        // A signal of another kind changes nothing.
        kill(pid_t(pid), signal == SIGTERM ? SIGHUP : SIGTERM);
        QTest::qWait(200);
        QVERIFY(!child.Lines().join(' ').contains(QStringLiteral("status")));
        kill(pid_t(pid), signal);
        QCOMPARE(child.WaitFor(QStringLiteral("status")), QStringLiteral("status %1").arg(128 + signal));
    }

    // The child of the test above: an unsaved note that reports when the question shows.
    void childAsksOnASignal()
    {
        if (!QCoreApplication::arguments().contains(QStringLiteral("childAsksOnASignal")))
            QSKIP("only as the child of aSecondSignalEndsTheProgram");
        MainWindow w;
        SessionWatch watch(w.dlg, {});
        TypeText(w.edit(), QStringLiteral("unsaved note"));
        std::printf("ready %d\n", int(getpid()));
        std::fflush(stdout);
        QTimer watchQuestion;
        connect(&watchQuestion, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != &w.dlg) {
                std::printf("asking\n");
                std::fflush(stdout);
                watchQuestion.stop();
            }
        });
        watchQuestion.start(20);
        QTest::qWait(20000);
        QFAIL("not ended by the second signal");
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
