#include "GuiTesting.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QClipboard>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QString Count(int n)
{
    return QStringLiteral("文字数：%1文字").arg(n);
}

} // namespace

class TestCountAndModified : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void typingCountsUtf16UnitsAndMarksTheDocument()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("ab"));
        QTest::keyClick(w.edit(), Qt::Key_Return);
        TypeText(w.edit(), QStringLiteral("c"));
        QCOMPARE(w.edit()->text(), QStringLiteral("ab\r\nc"));
        QCOMPARE(w.countLabel(), Count(5));
        QVERIFY(w.dlg.m_bModified);

        // Japanese through the input method, and one emoji as a surrogate pair.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        QApplication::sendEvent(w.edit(), &commit);
        TypeText(w.edit(), QStringLiteral("😀"));
        QCOMPARE(w.edit()->text(), QStringLiteral("ab\r\nc日本語😀"));
        QCOMPARE(w.countLabel(), Count(10));
        // Shift+Enter starts a line like Enter, never a U+2028; Tab inserts a tab.
        QTest::keyClick(w.edit(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(w.edit(), Qt::Key_Tab);
        QCOMPARE(w.edit()->text(), QStringLiteral("ab\r\nc日本語😀\r\n\t"));
    }

    void editCommandsGoThroughTheChangeNotification()
    {
        MainWindow w;
        w.edit()->setText(QStringLiteral("hello world"));
        w.dlg.UpdateCharCount();
        QApplication::clipboard()->clear();

        w.edit()->setSelection(0, 5);
        TriggerAction(w.dlg, "actionEditCopy");
        QVERIFY(!w.dlg.m_bModified);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));

        w.edit()->setSelection(5, 11);
        TriggerAction(w.dlg, "actionEditCut");
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        w.dlg.m_bModified = false;
        w.edit()->setSelection(0, 1);
        TriggerAction(w.dlg, "actionEditPaste");
        QCOMPARE(w.edit()->text(), QStringLiteral(" worldello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(10));

        w.dlg.m_bModified = false;
        TriggerAction(w.dlg, "actionEditUndo");
        QCOMPARE(w.edit()->text(), QStringLiteral("hello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        // Nothing to cut: no change, no notification.
        w.dlg.m_bModified = false;
        w.edit()->setSelection(2, 2);
        TriggerAction(w.dlg, "actionEditCut");
        QVERIFY(!w.dlg.m_bModified);
    }

    void wholeTextReplacementAndViewChangesRaiseNoNotification()
    {
        MainWindow w;
        QSignalSpy spy(w.edit(), &TextEditor::changed);
        w.edit()->setText(QStringLiteral("line\r\nline"));
        w.edit()->setText(QString());
        w.edit()->setText(QStringLiteral("some text"));
        // A font change, a resize, focus moving away and back, moves and selections are no edits.
        w.edit()->setFont(QFont(QStringLiteral("IPAPGothic"), 20));
        w.edit()->resize(120, 80);
        w.edit()->clearFocus();
        w.edit()->setFocus();
        Key(w.edit(), Qt::Key_End, Qt::ControlModifier);
        Key(w.edit(), Qt::Key_A, Qt::ControlModifier);
        Paint(w.edit());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!w.dlg.m_bModified);
    }

    void preeditShowsUntilItsCommitLands()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        TypeText(edit, QStringLiteral("x"));
        const QRect caretBefore = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        SendInputMethod(edit, QStringLiteral("にほんご"), QString());
        // Shown, not yet text.
        QCOMPARE(edit->text(), QStringLiteral("x"));
        QCOMPARE(w.countLabel(), Count(1));
        const QRect caretWithPreedit = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY(caretWithPreedit.x() > caretBefore.x());
        // The same reading with its caret moved back (as while converting) is drawn anew.
        SendInputMethod(edit, QStringLiteral("にほんご"), QString(), 0, 0, 2);
        const QRect caretInside = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY(caretInside.x() > caretBefore.x() && caretInside.x() < caretWithPreedit.x());
        Paint(edit);
        // A part lands while the same reading stays shown after it.
        SendInputMethod(edit, QStringLiteral("にほんご"), QStringLiteral("日本"));
        QCOMPARE(edit->text(), QStringLiteral("x日本"));
        const QRect caretAfterReading = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        SendInputMethod(edit, QStringLiteral("ご"), QString());
        QVERIFY(caretAfterReading.x() > edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
        SendInputMethod(edit, QString(), QStringLiteral("語"));
        QCOMPARE(edit->text(), QStringLiteral("x日本語"));
        QCOMPARE(w.countLabel(), Count(4));
        QCOMPARE(edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
        QCOMPARE(edit->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("x日本語"));
    }

    void aCancelledReadingDoesNotComeBackWhenFocusLeaves()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        TypeText(edit, QStringLiteral("a"));
        SendInputMethod(edit, QStringLiteral("にほんご"), QString());
        // Escape in the input method: the reading goes without a commit.
        SendInputMethod(edit, QString(), QString());
        // Typing on without the input method, then a menu takes the focus: the input context
        // commits the reading it still keeps.
        TypeText(edit, QStringLiteral("b"));
        SendInputMethod(edit, QString(), QStringLiteral("にほんご"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        QCOMPARE(w.countLabel(), Count(2));

        // A reading the user confirms lands, even the same one again.
        w.dlg.m_bModified = false;
        SendInputMethod(edit, QStringLiteral("にほんご"), QString());
        SendInputMethod(edit, QString(), QStringLiteral("にほんご"));
        QCOMPARE(edit->text(), QStringLiteral("abにほんご"));
        QVERIFY(w.dlg.m_bModified);
    }

    void caretBackspaceAndDeleteMoveByGrapheme_data()
    {
        QTest::addColumn<QString>("grapheme");
        QTest::newRow("family joined by ZWJ") << QStringLiteral("👨‍👩‍👧");
        QTest::newRow("variation sequence") << QStringLiteral("❤\uFE0F");
        QTest::newRow("surrogate pair") << QStringLiteral("😀");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("flag") << QStringLiteral("🇯🇵");
    }

    void caretBackspaceAndDeleteMoveByGrapheme()
    {
        QFETCH(QString, grapheme);
        MainWindow w;
        TextEditor* edit = w.edit();
        const QString text = QStringLiteral("x") + grapheme + QStringLiteral("y");
        const int after = 1 + static_cast<int>(grapheme.size());
        edit->setText(text);
        edit->setSelection(1, 1);
        Key(edit, Qt::Key_Right);
        QCOMPARE(edit->caret(), after);
        Key(edit, Qt::Key_Left);
        QCOMPARE(edit->caret(), 1);
        Key(edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), 1);
        QCOMPARE(edit->selectionEnd(), after);

        edit->setSelection(after, after);
        Key(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("xy"));
        edit->undo();
        QCOMPARE(edit->text(), text);
        edit->setSelection(1, 1);
        Key(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("xy"));
        QCOMPARE(w.countLabel(), Count(2));
    }

    void theContextMenuIsInJapaneseAndEdits()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("keep cut"));
        edit->setSelection(4, 8);
        QStringList items;
        // Chooses 削除 once the menu is up.
        QTimer::singleShot(0, edit, [&items] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    items.append(action->text());
            }
            for (QAction* action : menu->actions()) {
                if (action->text() == QStringLiteral("削除"))
                    action->trigger();
            }
            menu->close();
        });
        const QPoint centre = edit->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre, edit->viewport()->mapToGlobal(centre));
        QApplication::sendEvent(edit->viewport(), &event);
        QCOMPARE(items,
                 QStringList({QStringLiteral("元に戻す"), QStringLiteral("やり直し"), QStringLiteral("切り取り"),
                              QStringLiteral("コピー"), QStringLiteral("貼り付け"), QStringLiteral("削除"),
                              QStringLiteral("すべて選択")}));
        QCOMPARE(edit->text(), QStringLiteral("keep"));
        QVERIFY(w.dlg.m_bModified);
    }

    void countStaysEqualToARecountThroughRandomEdits()
    {
        for (const QString& start : {QStringLiteral("x\r\ny"), QStringLiteral("x\ny"), QStringLiteral("x\ry")}) {
            MainWindow w;
            w.edit()->setText(start);
            QRandomGenerator random(42);
            const QStringList pieces = {QStringLiteral("a"),      QStringLiteral("日本"), QStringLiteral("😀"),
                                        QStringLiteral("p\r\nq"), QStringLiteral("\n"),   QStringLiteral("\r")};
            for (int step = 0; step < 300; ++step) {
                const int a = random.bounded(w.edit()->textLength() + 1);
                const int b = random.bounded(w.edit()->textLength() + 1);
                w.edit()->setSelection(std::min(a, b), std::max(a, b));
                switch (random.bounded(8)) {
                case 0: w.dlg.OnEditCut(); break;
                case 1: w.dlg.OnEditCopy(); break;
                case 2: w.dlg.OnEditPaste(); break;
                case 3: w.dlg.OnEditUndo(); break;
                case 4: QTest::keyClick(w.edit(), Qt::Key_Return); break;
                case 5: QTest::keyClick(w.edit(), Qt::Key_Backspace); break;
                case 6: QTest::keyClick(w.edit(), Qt::Key_Delete); break;
                default: w.edit()->replaceSelection(pieces[random.bounded(pieces.size())]); break;
                }
                QCOMPARE(w.edit()->textLength(), w.edit()->text().size());
                QCOMPARE(w.countLabel(), Count(w.edit()->text().size()));
            }
        }
    }
};

QTEST_MAIN(TestCountAndModified)
#include "tst_count_and_modified.moc"
