#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/SorikaiApp.h"
#include "platform/Application.h"
#include "platform/DialogUnits.h"
#include "platform/MultiLineEdit.h"
#include "platform/SystemMenu.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

#include <QFontDialog>
#include <QMenuBar>
#include <QTest>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitPlatform(); }

    void startsEmptyAndUntitled()
    {
        MainWindow w;
        QCOMPARE(w.dlg.windowTitle(), QStringLiteral("Sorikai 暗号化できるメモ帳"));
        QCOMPARE(w.edit()->GetText(), QString());
        QCOMPARE(w.countLabel(), QStringLiteral("文字数：0文字"));
        QCOMPARE(w.dlg.focusWidget(), w.edit());
        QVERIFY(!w.dlg.m_bModified);
        QVERIFY(w.dlg.m_strFilePath.isEmpty());
        QVERIFY(w.dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w.dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.dlg.windowIcon().availableSizes().isEmpty(), false);
        // The label lies above the edit field.
        const QObjectList& stack = w.dlg.ClientArea()->children();
        QVERIFY(stack.indexOf(w.dlg.GetDlgItem(IDC_STATIC_COUNT)) > stack.indexOf(w.edit()));
        QCOMPARE(w.dlg.GetDlgItem(IDC_STATIC_COUNT)->focusPolicy(), Qt::NoFocus);
    }

    void menuHasEveryItemWithItsCommand()
    {
        MainWindow w;
        QStringList items;
        for (QAction* menu : w.dlg.GetMenuBar()->actions()) {
            QStringList entries;
            for (QAction* item : menu->menu()->actions())
                entries.append(QStringLiteral("%1=%2").arg(item->text()).arg(item->data().toUInt()));
            items.append(menu->text() + QStringLiteral(": ") + entries.join(u','));
        }
        const QStringList expected = {
            QStringLiteral("ファイル: 新規=57600,開く=57601,名前を付けて保存=32781,暗号化して保存=32785,終了=32782"),
            QStringLiteral("編集: 元に戻す=57643,切り取り=57635,コピー=57634,貼り付け=57637"),
            QStringLiteral("書式: フォント=57696"),
            QStringLiteral("表示: 文字数を表示=32784"),
        };
        QCOMPARE(items, expected);
    }

    void viewMenuItemChangesNothing()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("ab"));
        w.dlg.m_bModified = false;
        w.dlg.OnCommand(BN_CLICKED, ID_VIEW_CHAR_COUNT);
        QCOMPARE(w.edit()->GetText(), QStringLiteral("ab"));
        QVERIFY(!w.dlg.m_bModified);
        QVERIFY(w.dlg.isVisible());
    }

    void windowMenuEndsWithAboutItem()
    {
        MainWindow w;
        const QList<QAction*> actions = w.dlg.GetSystemMenu()->actions();
        QVERIFY(actions.size() >= 2);
        QVERIFY(actions[actions.size() - 2]->isSeparator());
        QCOMPARE(actions.last()->text(), QStringLiteral("Sorikaiについて(&A)..."));
        QCOMPARE(actions.last()->data().toUInt(), 0x0010u);

        // The item and every command from 0x0010 to 0x001F open the About box.
        for (QAction* trigger : {actions.last(), static_cast<QAction*>(nullptr)}) {
            ModalScript script;
            QString caption;
            script.Then([&caption](QWidget* widget) {
                auto* about = qobject_cast<CAboutDlg*>(widget);
                QVERIFY(about != nullptr);
                caption = about->windowTitle();
                QCOMPARE(about->GetDlgItemText(IDOK), QStringLiteral("OK"));
                QTest::keyClick(about, Qt::Key_Return);
            });
            if (trigger != nullptr)
                trigger->trigger();
            else
                w.dlg.SendSysCommand(0x001F);
            VERIFY_SCRIPT(script);
            QCOMPARE(caption, QStringLiteral("Sorikai について"));
        }
    }

    void layoutFollowsTheWindowSize()
    {
        MainWindow w;
        QWidget* label = w.dlg.GetDlgItem(IDC_STATIC_COUNT);
        const DialogUnits units(w.dlg.DialogFont());
        const QRect labelStart = units.ToPixels(7, 100, 108, 8);
        const QSize start = w.dlg.ClientArea()->size();
        // Until the first size change the edit field keeps its template rectangle.
        QCOMPARE(w.edit()->geometry(), units.ToPixels(7, 7, 170, 92));
        QCOMPARE(label->geometry(), labelStart);
        QCOMPARE(start, units.ToPixels(0, 0, 184, 115).size());

        const int menuHeight = w.dlg.height() - start.height();
        struct Case { int dw, dh; };
        for (Case c : {Case{120, 80}, Case{-60, -40}, Case{-start.width() + 15, -start.height() + 12}}) {
            w.dlg.resize(start.width() + c.dw, start.height() + c.dh + menuHeight);
            const QSize client = w.dlg.ClientArea()->size();
            QTRY_COMPARE(w.edit()->geometry(),
                         QRect(10, 10, std::max(0, client.width() - 20), std::max(0, client.height() - 20)));
            const int gx = std::max(0, client.width() - start.width());
            const int gy = std::max(0, client.height() - start.height());
            QCOMPARE(label->geometry(), labelStart.adjusted(gx, gy, 2 * gx, 2 * gy));
        }

        const QRect labelBefore = label->geometry();
        w.dlg.showMinimized();
        QTRY_COMPARE(w.edit()->size(), QSize(0, 0));
        QCOMPARE(label->geometry(), labelBefore);
        w.dlg.showNormal();
        QTRY_COMPARE(w.edit()->geometry().topLeft(), QPoint(10, 10));
        QCOMPARE(w.edit()->width(), std::max(0, w.dlg.ClientArea()->width() - 20));
    }

    void fontChoiceChangesOnlyTheEditFont()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("abc"));
        w.dlg.m_bModified = false;
        const QFont labelFont = w.dlg.GetDlgItem(IDC_STATIC_COUNT)->font();
        const QFont before = w.edit()->font();

        ModalScript cancelled;
        cancelled.Then(ModalScript::Cancel());
        w.dlg.OnCommand(BN_CLICKED, ID_FORMAT_FONT);
        VERIFY_SCRIPT(cancelled);
        QCOMPARE(w.edit()->font(), before);

        ModalScript chosen;
        chosen.Then([](QWidget* widget) {
            auto* dialog = qobject_cast<QFontDialog*>(widget);
            QVERIFY(dialog != nullptr);
            QFont font(QStringLiteral("IPAPGothic"));
            font.setPointSize(20);
            font.setStrikeOut(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        w.dlg.OnFormatFont();
        VERIFY_SCRIPT(chosen);
        QCOMPARE(w.edit()->font().family(), QStringLiteral("IPAPGothic"));
        QVERIFY(w.edit()->font().strikeOut());
        QCOMPARE(qRound(w.edit()->font().pointSizeF()), 20);
        QCOMPARE(w.dlg.GetDlgItem(IDC_STATIC_COUNT)->font(), labelFont);
        QCOMPARE(w.countLabel(), QStringLiteral("文字数：3文字"));
        QVERIFY(!w.dlg.m_bModified);

        // The next dialog starts from the chosen font.
        ModalScript again;
        QString startFamily;
        again.Then([&startFamily](QWidget* widget) {
            startFamily = qobject_cast<QFontDialog*>(widget)->currentFont().family();
            qobject_cast<QDialog*>(widget)->reject();
        });
        w.dlg.OnFormatFont();
        VERIFY_SCRIPT(again);
        QCOMPARE(startFamily, QStringLiteral("IPAPGothic"));
    }

    void escapeInTheEditFieldIsACloseRequest()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("x"));
        ModalScript script;
        script.Then(ModalScript::Press(QMessageBox::Cancel));
        QTest::keyClick(w.edit(), Qt::Key_Escape);
        VERIFY_SCRIPT(script);
        QCOMPARE(script.Log().size(), 1);
        QVERIFY(script.Log().first().contains(QStringLiteral("変更内容を保存しますか？")));
        QVERIFY(w.dlg.isVisible());
        QVERIFY(w.dlg.m_bModified);

        // Unchanged: the window ends at once, as Cancel.
        w.dlg.m_bModified = false;
        QTest::keyClick(w.edit(), Qt::Key_Escape);
        QVERIFY(!w.dlg.isVisible());
        QCOMPARE(w.dlg.result(), IDCANCEL);
    }

    void firstArgumentIsTakenExactly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("startupPath");
        QTest::newRow("none") << QStringList{"sorikai"} << QString();
        QTest::newRow("toolkit option") << QStringList{"sorikai", "-style", "fusion"} << QStringLiteral("-style");
        QTest::newRow("slash switch") << QStringList{"sorikai", "/x"} << QStringLiteral("/x");
        QTest::newRow("blanks, several") << QStringList{"sorikai", "my notes/a b.txt", "second"} << QStringLiteral("my notes/a b.txt");
        QTest::newRow("empty") << QStringList{"sorikai", ""} << QString();
        QTest::newRow("relative") << QStringList{"sorikai", "../memo.txt"} << QStringLiteral("../memo.txt");
    }

    void firstArgumentIsTakenExactly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, startupPath);
        std::vector<QByteArray> storage;
        std::vector<char*> argv;
        for (const QString& a : arguments)
            storage.push_back(a.toUtf8());
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        QCOMPARE(StartupPathFromArguments(CaptureArguments(static_cast<int>(argv.size()), argv.data())), startupPath);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
