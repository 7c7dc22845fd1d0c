#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/SorikaiApp.h"
#include "app/ToolkitSetUp.h"
#include "dialogs/DialogUnits.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

#include <QAccessible>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void startsEmptyAndUntitled()
    {
        MainWindow w;
        QCOMPARE(w.dlg.windowTitle(), QStringLiteral("Sorikai 暗号化できるメモ帳"));
        QCOMPARE(w.edit()->text(), QString());
        QCOMPARE(w.countLabel(), QStringLiteral("文字数：0文字"));
        QCOMPARE(w.dlg.focusWidget(), w.edit());
        QVERIFY(!w.dlg.m_bModified);
        QVERIFY(w.dlg.m_strFilePath.isEmpty());
        QVERIFY(w.dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(w.dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.dlg.windowIcon().availableSizes().isEmpty(), false);
        // The label lies above the edit field.
        const QObjectList& stack = w.dlg.clientArea()->children();
        QVERIFY(stack.indexOf(w.dlg.CountLabel()) > stack.indexOf(w.edit()));
        QCOMPARE(w.dlg.CountLabel()->focusPolicy(), Qt::NoFocus);
    }

    void menuHasEveryItemWithItsAction()
    {
        MainWindow w;
        QStringList items;
        for (QAction* menu : w.dlg.menuBar()->actions()) {
            QStringList entries;
            for (QAction* item : menu->menu()->actions())
                entries.append(QStringLiteral("%1=%2").arg(item->text(), item->objectName()));
            items.append(menu->text() + QStringLiteral(": ") + entries.join(u','));
        }
        const QStringList expected = {
            QStringLiteral("ファイル: 新規=actionFileNew,開く=actionFileOpen,名前を付けて保存=actionFileSaveAs,"
                           "暗号化して保存=actionFileEncryptSave,終了=actionFileExit"),
            QStringLiteral(
                "編集: 元に戻す=actionEditUndo,切り取り=actionEditCut,コピー=actionEditCopy,貼り付け=actionEditPaste"),
            QStringLiteral("書式: フォント=actionFormatFont"),
            QStringLiteral("表示: 文字数を表示=actionViewCharCount"),
        };
        QCOMPARE(items, expected);
    }

    void viewMenuItemChangesNothing()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("ab"));
        w.dlg.m_bModified = false;
        TriggerAction(w.dlg, "actionViewCharCount");
        QCOMPARE(w.edit()->text(), QStringLiteral("ab"));
        QVERIFY(!w.dlg.m_bModified);
        QVERIFY(w.dlg.isVisible());
    }

    void windowMenuEndsWithAboutItem()
    {
        MainWindow w;
        const QList<QAction*> actions = w.dlg.windowMenu()->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->text(), QStringLiteral("最小化(&N)"));
        QVERIFY(actions[0]->isVisible());
        QCOMPARE(actions[1]->text(), QStringLiteral("閉じる(&C)"));
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3]->text(), QStringLiteral("Sorikaiについて(&A)..."));
        QCOMPARE(actions[3]->objectName(), QStringLiteral("actionAbout"));

        ModalScript script;
        QString caption;
        script.Then([&caption, &w](QWidget* widget) {
            auto* about = qobject_cast<CAboutDlg*>(widget);
            QVERIFY(about != nullptr);
            QCOMPARE(about->parentWidget(), &w.dlg);
            caption = about->windowTitle();
            QCOMPARE(about->Find<QPushButton>(IDC_BUTTON_OK)->text(), QStringLiteral("OK"));
            QTest::keyClick(about, Qt::Key_Return);
        });
        TriggerAction(w.dlg, "actionAbout");
        VERIFY_SCRIPT(script);
        QCOMPARE(caption, QStringLiteral("Sorikai について"));
    }

    void countStaysWholeBelowTheFieldAtEverySize()
    {
        MainWindow w;
        QLabel* label = w.dlg.CountLabel();
        const DialogUnits units(w.dlg.dialogFont());
        const QSize start = w.dlg.clientArea()->size();
        const QRect editStart = units.ToPixels(7, 7, 170, 92);
        const QRect labelStart = units.ToPixels(7, 100, 108, 8);
        QCOMPARE(start, units.ToPixels(0, 0, 184, 115).size());
        QCOMPARE(w.edit()->geometry(), editStart);
        QCOMPARE(label->geometry(), labelStart);
        QVERIFY(label->alignment() & Qt::AlignHCenter);

        const int menuHeight = w.dlg.height() - start.height();
        const auto resizeClient = [&](QSize client) {
            w.dlg.resize(client.width(), client.height() + menuHeight);
            QTRY_COMPARE(w.dlg.clientArea()->size(), client);
        };
        struct Case {
            int dw, dh;
        };
        for (Case c : {Case{120, 80}, Case{1, 0}, Case{0, -1}, Case{-60, -40}, Case{900, 500},
                       Case{-start.width() + 60, -start.height() + 60}}) {
            const QSize client(start.width() + c.dw, start.height() + c.dh);
            resizeClient(client);
            const QString at = QStringLiteral("at %1x%2").arg(client.width()).arg(client.height());
            // Across the whole width, tall enough for its text, inside the window.
            QCOMPARE(label->geometry().left(), 0);
            QCOMPARE(label->width(), client.width());
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(at));
            QVERIFY2(QRect(QPoint(0, 0), client).contains(label->geometry()), qPrintable(at));
            // The field above it, its scroll bar uncovered.
            QCOMPARE(w.edit()->geometry(), QRect(10, 10, client.width() - 20, label->y() - 10));
            QVERIFY2(!label->geometry().intersects(w.edit()->geometry()), qPrintable(at));
        }

        resizeClient(start);
        QCOMPARE(w.edit()->geometry(), editStart);
        QCOMPARE(label->geometry(), labelStart);

        resizeClient(start + QSize(50, 50));
        const QRect editBefore = w.edit()->geometry();
        const QRect labelBefore = label->geometry();
        w.dlg.showMinimized();
        QTRY_VERIFY(w.dlg.isMinimized());
        w.dlg.showNormal();
        QTRY_VERIFY(!w.dlg.isMinimized());
        QCOMPARE(w.edit()->geometry(), editBefore);
        QCOMPARE(label->geometry(), labelBefore);
    }

    void screenReadersFindAWindowWithNamedControls()
    {
        MainWindow w;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w.dlg);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Sorikai 暗号化できるメモ帳"));

        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(w.edit());
        QCOMPARE(edit->role(), QAccessible::EditableText);
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("本文"));
        QVERIFY(!edit->text(QAccessible::Description).isEmpty());

        QAccessibleInterface* count = QAccessible::queryAccessibleInterface(w.dlg.CountLabel());
        TypeText(w.edit(), QStringLiteral("あい"));
        QCOMPARE(count->text(QAccessible::Name), QStringLiteral("文字数：2文字"));

        // Dialogs stay dialogs.
        CAboutDlg about(&w.dlg);
        about.Create();
        QCOMPARE(QAccessible::queryAccessibleInterface(&about)->role(), QAccessible::Dialog);
    }

    void fontChoiceChangesOnlyTheEditFont()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("abc"));
        w.dlg.m_bModified = false;
        const QFont labelFont = w.dlg.CountLabel()->font();
        const QFont before = w.edit()->font();

        ModalScript cancelled;
        cancelled.Then(ModalScript::Cancel());
        TriggerAction(w.dlg, "actionFormatFont");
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
        QCOMPARE(w.dlg.CountLabel()->font(), labelFont);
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
        QCOMPARE(w.dlg.result(), int(QDialog::Rejected));
    }

    // Keys go in through the window, as the keyboard's do: an open menu takes them first.
    void menusAreReachedFromTheKeyboard()
    {
        MainWindow w;
        w.dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.dlg));
        QWindow* window = w.dlg.windowHandle();
        QMenuBar* bar = w.dlg.menuBar();
        const QList<QAction*> menus = bar->actions();
        const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

        // F10 opens the first menu as Alt and Down do: the window's focus is on the bar while the
        // arrows go from menu to menu, not on the note (which a screen reader would announce as
        // each menu opens). Escape closes the menu onto the bar, a second Escape goes back to
        // the note.
        QTest::keyClick(window, Qt::Key_F10);
        QTRY_COMPARE(openMenu(), menus[0]->menu());
        QCOMPARE(w.dlg.focusWidget(), bar);
        QTest::keyClick(window, Qt::Key_Right);
        QTRY_COMPARE(openMenu(), menus[1]->menu());
        QCOMPARE(w.dlg.focusWidget(), bar);
        QTest::keyClick(window, Qt::Key_Left);
        QTRY_COMPARE(openMenu(), menus[0]->menu());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(openMenu() == nullptr);
        QVERIFY(bar->hasFocus());
        QCOMPARE(bar->activeAction(), menus[0]);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w.edit());
        QVERIFY(w.dlg.isVisible());

        // Alt alone puts the focus on the bar at its first menu, drawn highlighted; the arrows
        // walk it, Enter opens.
        const QImage unfocused = bar->grab(bar->actionGeometry(menus[0])).toImage();
        QTest::keyClick(window, Qt::Key_Alt);
        QVERIFY(bar->hasFocus());
        QCOMPARE(bar->activeAction(), menus[0]);
        QVERIFY(openMenu() == nullptr);
        QVERIFY(bar->grab(bar->actionGeometry(menus[0])).toImage() != unfocused);
        QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), menus[1]);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(openMenu(), menus[1]->menu());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(openMenu() == nullptr);
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), w.edit());

        // Alt with a letter stays with the field, which types the letter.
        QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), w.edit());
        QVERIFY(openMenu() == nullptr);
        QCOMPARE(w.edit()->text(), QStringLiteral("a"));

        // Escape in the note is still the close request.
        w.dlg.m_bModified = false;
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!w.dlg.isVisible());
    }

    void firstArgumentIsTakenExactly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("startupPath");
        QTest::newRow("none") << QStringList{"sorikai"} << QString();
        QTest::newRow("toolkit option") << QStringList{"sorikai", "-style", "fusion"} << QStringLiteral("-style");
        QTest::newRow("slash switch") << QStringList{"sorikai", "/x"} << QStringLiteral("/x");
        QTest::newRow("blanks, several") << QStringList{"sorikai", "my notes/a b.txt", "second"}
                                         << QStringLiteral("my notes/a b.txt");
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
