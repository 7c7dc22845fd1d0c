#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QDir>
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
        QTest::addColumn<QString>("name");      // current file, empty for untitled
        QTest::addColumn<int>("answer");        // QMessageBox button
        QTest::addColumn<QString>("save");      // "ok", "cancel", "fail", or "" when no save runs
        QTest::addColumn<QString>("written");   // file that the save writes
        QTest::addColumn<bool>("ends");

        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        QTest::newRow("untitled, No") << "" << no << "" << "" << true;
        QTest::newRow("untitled, Cancel") << "" << cancel << "" << "" << false;
        QTest::newRow("untitled, Yes, saved") << "" << yes << "ok" << "saved.txt" << true;
        QTest::newRow("untitled, Yes, dialog cancelled") << "" << yes << "cancel" << "" << false;
        QTest::newRow("untitled, Yes, save fails") << "" << yes << "fail" << "" << false;
        QTest::newRow(".ENC, Yes, saved in place") << "NOTE.ENC" << yes << "ok" << "NOTE.ENC" << true;
        QTest::newRow(".ENC, Yes, password cancelled") << "NOTE.ENC" << yes << "cancel" << "" << false;
        QTest::newRow(".txt, Yes, saved through Save As") << "memo.txt" << yes << "ok" << "saved.txt" << true;
        QTest::newRow("dot in a folder, Yes") << "dir.enc/memo" << yes << "ok" << "saved.txt" << true;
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
                script.Then(ModalScript::ChooseFile(dir.filePath(QStringLiteral("missing/x.txt")))).Then(ModalScript::Press(QMessageBox::Ok));
            } else if (save == QStringLiteral("ok")) {
                if (encrypted)
                    script.Then(ModalScript::TypePassword(QStringLiteral("pw"))).Then(ModalScript::Press(QMessageBox::Ok));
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
