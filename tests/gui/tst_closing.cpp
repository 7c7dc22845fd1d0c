#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Via { Exit, Close };

void RequestEnd(MainWindow& w, Via via)
{
    if (via == Via::Exit)
        TriggerAction(w.dlg, "actionFileExit");
    else
        w.dlg.close();
}

} // namespace

class TestClosing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void unchangedDocumentEndsWithoutAsking()
    {
        for (Via via : {Via::Exit, Via::Close}) {
            MainWindow w;
            ModalScript script;
            RequestEnd(w, via);
            VERIFY_SCRIPT(script);
            QVERIFY(!w.dlg.isVisible());
            QCOMPARE(w.dlg.result(), via == Via::Exit ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }

    void promptAnswers_data()
    {
        QTest::addColumn<QString>("name");    // current file, empty for untitled
        QTest::addColumn<int>("answer");      // QMessageBox button
        QTest::addColumn<QString>("save");    // "ok", "cancel", "fail", or "" when no save runs
        QTest::addColumn<QString>("written"); // file that the save writes
        QTest::addColumn<bool>("ends");

        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        QTest::newRow("untitled, No") << "" << no << ""
                                      << "" << true;
        QTest::newRow("untitled, Cancel") << "" << cancel << ""
                                          << "" << false;
        QTest::newRow("untitled, Yes, saved") << "" << yes << "ok"
                                              << "saved.txt" << true;
        QTest::newRow("untitled, Yes, dialog cancelled") << "" << yes << "cancel"
                                                         << "" << false;
        QTest::newRow("untitled, Yes, save fails") << "" << yes << "fail"
                                                   << "" << false;
        QTest::newRow(".ENC, Yes, saved in place") << "NOTE.ENC" << yes << "ok"
                                                   << "NOTE.ENC" << true;
        QTest::newRow(".ENC, Yes, password cancelled") << "NOTE.ENC" << yes << "cancel"
                                                       << "" << false;
        QTest::newRow(".txt, Yes, saved through Save As") << "memo.txt" << yes << "ok"
                                                          << "saved.txt" << true;
        QTest::newRow("dot in a folder, Yes") << "dir.enc/memo" << yes << "ok"
                                              << "saved.txt" << true;
    }

    void promptAnswers()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QString, save);
        QFETCH(QString, written);
        QFETCH(bool, ends);
        const bool encrypted = name.endsWith(QStringLiteral(".ENC"));

        for (Via via : {Via::Exit, Via::Close}) {
            QTemporaryDir dir;
            MainWindow w;
            TypeText(w.edit(), QStringLiteral("unsaved"));
            if (!name.isEmpty())
                w.dlg.m_strFilePath = dir.filePath(name);
            const QString title = w.dlg.windowTitle();

            ModalScript script;
            script.Then(ModalScript::Press(static_cast<QMessageBox::StandardButton>(answer)));
            if (save == QStringLiteral("cancel")) {
                script.Then(ModalScript::Cancel());
            } else if (save == QStringLiteral("fail")) {
                script.Then(ModalScript::ChooseFile(dir.filePath(QStringLiteral("missing/x.txt"))))
                    .Then(ModalScript::Press(QMessageBox::Ok));
            } else if (save == QStringLiteral("ok")) {
                // The path names a note this window never read: its first password.
                if (encrypted)
                    script.ThenNewPassword(QStringLiteral("pw")).Then(ModalScript::Press(QMessageBox::Ok));
                else
                    script.Then(ModalScript::ChooseFile(dir.filePath(written)));
            }
            RequestEnd(w, via);
            VERIFY_SCRIPT(script);
            QVERIFY(script.Log().first().endsWith(QStringLiteral("変更内容を保存しますか？")));
            QCOMPARE(!w.dlg.isVisible(), ends);
            if (ends) {
                QCOMPARE(w.dlg.result(), via == Via::Exit ? int(QDialog::Accepted) : int(QDialog::Rejected));
            } else {
                QVERIFY(w.dlg.m_bModified);
                QCOMPARE(w.dlg.windowTitle(), title);
                QCOMPARE(w.edit()->text(), QStringLiteral("unsaved"));
            }
            if (!written.isEmpty())
                QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
            else
                QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        }
    }

    // After one Escape too many while leaving a conversion, the user types on ("neko"): no
    // letter alone answers the question. A chosen button still does, by Alt with its letter or
    // by the keyboard's focus and Enter or Space.
    void onlyAChosenButtonAnswersTheQuestion_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("ends");
        QTest::newRow("typed on") << "neko" << false;
        QTest::newRow("typed yes") << "yes" << false;
        QTest::newRow("Alt+N") << "alt+n" << true;
        QTest::newRow("Tab to No, Space") << "tab space" << true;
        QTest::newRow("Right to No, Enter") << "right enter" << true;
        QTest::newRow("Enter on Yes") << "enter" << false; // Save As, cancelled
    }

    void onlyAChosenButtonAnswersTheQuestion()
    {
        QFETCH(QString, keys);
        QFETCH(bool, ends);
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("unsaved"));
        ModalScript script;
        bool stillAsking = false;
        script.Then([&](QWidget* widget) {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box != nullptr);
            const auto focused = [&box] { return box->focusWidget() != nullptr ? box->focusWidget() : box.data(); };
            QCOMPARE(focused(), box->button(QMessageBox::Yes));
            if (keys == QStringLiteral("alt+n")) {
                QTest::keyClick(focused(), Qt::Key_N, Qt::AltModifier);
            } else if (keys == QStringLiteral("tab space")) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(focused(), box->button(QMessageBox::No));
                QTest::keyClick(focused(), Qt::Key_Space);
            } else if (keys == QStringLiteral("right enter")) {
                QTest::keyClick(focused(), Qt::Key_Right);
                QCOMPARE(focused(), box->button(QMessageBox::No));
                QTest::keyClick(focused(), Qt::Key_Return);
            } else if (keys == QStringLiteral("enter")) {
                QTest::keyClick(focused(), Qt::Key_Return);
            } else {
                QTest::keyClicks(focused(), keys);
                // A button's letter would press it after a short animation.
                QTest::qWait(300);
                stillAsking = box != nullptr && box->isVisible();
                if (stillAsking)
                    box->button(QMessageBox::Cancel)->click();
            }
        });
        if (keys == QStringLiteral("enter"))
            script.Then(ModalScript::Cancel());
        QTest::keyClick(w.edit(), Qt::Key_Escape);
        VERIFY_SCRIPT(script);
        QCOMPARE(!w.dlg.isVisible(), ends);
        if (keys == QStringLiteral("neko") || keys == QStringLiteral("yes"))
            QVERIFY(stillAsking);
        if (!ends) {
            QVERIFY(w.dlg.m_bModified);
            QCOMPARE(w.edit()->text(), QStringLiteral("unsaved"));
        }
    }

    void newMarksTheDocumentSoClosingAsks()
    {
        MainWindow w;
        w.dlg.OnFileNew();
        ModalScript script;
        script.Then(ModalScript::Press(QMessageBox::No));
        RequestEnd(w, Via::Close);
        VERIFY_SCRIPT(script);
        QVERIFY(!w.dlg.isVisible());
    }
};

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
