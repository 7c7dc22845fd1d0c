#include "GuiTesting.h"

#include "platform/Application.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

QString Count(int n)
{
    return QStringLiteral("文字数：%1文字").arg(n);
}

QString Units(std::u16string_view units)
{
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

// Draws the field as it is shown, laying out the lines on screen.
void Paint(TextEditor* edit)
{
    edit->viewport()->grab();
}

// An input-method event; the caret in the reading sits at its end unless preeditCursor says.
void SendInputMethod(QWidget* widget, const QString& preedit, const QString& commit, int replaceFrom = 0,
                     int replaceLength = 0, int preeditCursor = -1)
{
    QList<QInputMethodEvent::Attribute> attributes;
    attributes.append({QInputMethodEvent::Cursor, preeditCursor < 0 ? static_cast<int>(preedit.size()) : preeditCursor, 1});
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(widget, &event);
}

// A drag of mime data entering the middle of the field's viewport and dropped there, as far
// as the field accepts it.
void Drop(TextEditor* edit, QMimeData* mime)
{
    const QPoint centre = edit->viewport()->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    QDropEvent drop(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
}

} // namespace

class TestEditField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitPlatform(); }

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
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_COPY);
        QVERIFY(!w.dlg.m_bModified);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));

        w.edit()->setSelection(5, 11);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_CUT);
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        w.dlg.m_bModified = false;
        w.edit()->setSelection(0, 1);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_PASTE);
        QCOMPARE(w.edit()->text(), QStringLiteral(" worldello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(10));

        w.dlg.m_bModified = false;
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_UNDO);
        QCOMPARE(w.edit()->text(), QStringLiteral("hello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        // Nothing to cut: no change, no notification.
        w.dlg.m_bModified = false;
        w.edit()->setSelection(2, 2);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_CUT);
        QVERIFY(!w.dlg.m_bModified);
    }

    void undoAndRedoWalkTheHistory()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        TypeText(edit, QStringLiteral("abc"));
        Key(edit, Qt::Key_Left);
        TypeText(edit, QStringLiteral("X"));
        QCOMPARE(edit->text(), QStringLiteral("abXc"));
        // Typing in one go is one step; moving the caret starts the next.
        Key(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        Key(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        Key(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        Key(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("abXc"));
        QCOMPARE(edit->caret(), 3);

        // New text comes without the old history.
        QSignalSpy spy(edit, &TextEditor::changed);
        edit->setText(QStringLiteral("fresh"));
        edit->undo();
        QCOMPARE(edit->text(), QStringLiteral("fresh"));
        QCOMPARE(spy.count(), 0);
    }

    void wholeTextReplacementAndViewChangesRaiseNoNotification()
    {
        MainWindow w;
        QSignalSpy spy(w.edit(), &TextEditor::changed);
        w.edit()->setText(QStringLiteral("line\r\nline"));
        w.dlg.SetDlgItemText(IDC_EDIT_TEXT, QString());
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

    void inputMethodEventsThatChangeNothingAreNoEdit()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("abc"));
        edit->setSelection(3, 3);
        QSignalSpy spy(edit, &TextEditor::changed);
        SendInputMethod(edit, QString(), QString());
        SendInputMethod(edit, QStringLiteral("に"), QString());
        SendInputMethod(edit, QString(), QString());
        // The input method puts back the unit it replaces: the text is as it was.
        SendInputMethod(edit, QString(), QStringLiteral("c"), -1, 1);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QCOMPARE(spy.count(), 0);
        SendInputMethod(edit, QString(), QStringLiteral("C"), -1, 1);
        QCOMPARE(edit->text(), QStringLiteral("abC"));
        QCOMPARE(spy.count(), 1);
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

    void theInputMethodSeesAStretchAroundTheCaret()
    {
        TextEditor edit;
        const QString line = QString(100'000, QChar(u'あ'));
        edit.setText(QStringLiteral("first\r\n") + line);
        edit.setSelection(7 + 50'000, 7 + 50'010);
        const QString surrounding = edit.inputMethodQuery(Qt::ImSurroundingText).toString();
        QVERIFY(surrounding.size() <= 1001 && surrounding.size() >= 100);
        const int cursor = edit.inputMethodQuery(Qt::ImCursorPosition).toInt();
        const int anchor = edit.inputMethodQuery(Qt::ImAnchorPosition).toInt();
        QCOMPARE(cursor - anchor, 10);
        QCOMPARE(edit.inputMethodQuery(Qt::ImAbsolutePosition).toLongLong(), 7 + 50'010);
        QCOMPARE(edit.inputMethodQuery(Qt::ImCurrentSelection).toString(), QString(10, QChar(u'あ')));
        QVERIFY(edit.inputMethodQuery(Qt::ImEnabled).toBool());
    }

    void textComesBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("enterBreak");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n\r\nc\r\n") << crlf;
        QTest::newRow("LF") << QStringLiteral("a\nb\n\nc\n") << QStringLiteral("\n");
        QTest::newRow("CR") << QStringLiteral("a\rb\r\rc\r") << QStringLiteral("\r");
        QTest::newRow("mixed, CR LF first") << QStringLiteral("a\r\nb\nc\rd") << crlf;
        QTest::newRow("mixed, LF first") << QStringLiteral("a\nb\r\nc\rd") << QStringLiteral("\n");
        QTest::newRow("no break") << QStringLiteral("abc") << crlf;
        QTest::newRow("empty") << QString() << crlf;
        QTest::newRow("U+0000, NBSP, U+2028, tab") << Units(u"a\0b\u00A0c\u2028d\te") << crlf;
        QTest::newRow("U+2029, U+FDD0, U+FDD1") << Units(u"p\u2029q\uFDD0r\uFDD1s") << crlf;
        QTest::newRow("U+FEFF at the start") << Units(u"\uFEFF\uFEFFA") << crlf;
        QTest::newRow("surrogate pairs and a lone one") << Units(u"😀x\xD800y\xDC00") << crlf;
        QTest::newRow("long line") << QString(200'000, QChar(u'字')) + QStringLiteral("\nend") << QStringLiteral("\n");
    }

    void textComesBackExactly()
    {
        QFETCH(QString, text);
        QFETCH(QString, enterBreak);
        MainWindow w;
        TextEditor* edit = w.edit();
        QSignalSpy spy(edit, &TextEditor::changed);
        edit->setText(text);
        Paint(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->textLength(), text.size());
        edit->setText(text.toStdU16String());
        QCOMPARE(edit->text(), text);
        QCOMPARE(spy.count(), 0);

        // Enter inserts the text's first break.
        Key(edit, Qt::Key_End, Qt::ControlModifier);
        Key(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), text + enterBreak);
        QCOMPARE(edit->lineBreak(), enterBreak);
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

    void keysMoveAndSelectAsInTheToolkitsFields()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1 word\r\n").arg(i, 2, 10, QChar(u'0'));
        edit->setText(text);
        const int lineLength = 14;  // "line 00 word" and CR LF
        edit->setSelection(3, 3);
        Key(edit, Qt::Key_Down);
        QCOMPARE(edit->caret(), lineLength + 3);
        Key(edit, Qt::Key_End);
        QCOMPARE(edit->caret(), lineLength + 12);
        Key(edit, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), lineLength);
        QCOMPARE(edit->selectionEnd(), lineLength + 12);
        Key(edit, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(edit->caret(), lineLength + 5);
        Key(edit, Qt::Key_PageDown);
        QVERIFY(edit->caret() > 3 * lineLength);
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        Key(edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(edit->caret(), text.size());
        QCOMPARE(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
        Key(edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), 0);
        QCOMPARE(edit->selectionEnd(), text.size());
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
        // Up on the first line and Down on the last go to the ends of the text.
        edit->setSelection(3, 3);
        Key(edit, Qt::Key_Up);
        QCOMPARE(edit->caret(), 0);
        edit->setText(QStringLiteral("ab\r\ncd"));
        edit->setSelection(5, 5);
        Key(edit, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), 5);
        QCOMPARE(edit->selectionEnd(), 6);
        Key(edit, Qt::Key_Escape);
    }

    // Runs on a display with a selection clipboard (X11); the offscreen platform has none.
    void mouseSelectionIsOfferedForAMiddleClick()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("no selection clipboard on this platform (run under X11)");
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("alpha beta\r\n"));
        QWidget* view = edit->viewport();
        QTest::mouseDClick(view, Qt::LeftButton, {}, edit->characterRect(7).center() - view->pos());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("beta"));
        // The clipboard proper is left as it was.
        QVERIFY(QGuiApplication::clipboard()->text() != QStringLiteral("beta"));
        QSignalSpy changed(edit, &TextEditor::changed);
        QTest::mouseClick(view, Qt::MiddleButton, {}, edit->characterRect(12).center() - view->pos());
        QCOMPARE(edit->text(), QStringLiteral("alpha beta\r\nbeta"));
        QCOMPARE(changed.count(), 1);
    }

    void mouseSelectsByClickDragAndDoubleClick()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("alpha beta gamma\r\nsecond line"));
        QWidget* view = edit->viewport();
        const QPoint inBeta = edit->characterRect(7).center() - view->pos();
        QTest::mouseClick(view, Qt::LeftButton, {}, inBeta);
        QCOMPARE(edit->caret(), 7);
        QTest::mouseDClick(view, Qt::LeftButton, {}, inBeta);
        QCOMPARE(edit->selectionStart(), 6);
        QCOMPARE(edit->selectionEnd(), 10);
        // A third click soon after takes the line with its break.
        QTest::mouseClick(view, Qt::LeftButton, {}, inBeta);
        QCOMPARE(edit->selectionStart(), 0);
        QCOMPARE(edit->selectionEnd(), 18);
        // Press at one point, move to another on the next line.
        QTest::mouseClick(view, Qt::LeftButton, {}, edit->characterRect(0).center() - view->pos(), 600);
        QTest::mousePress(view, Qt::LeftButton, {}, edit->characterRect(2).center() - view->pos());
        QMouseEvent move(QEvent::MouseMove, QPointF(edit->characterRect(20).center() - view->pos()),
                         view->mapToGlobal(QPointF(edit->characterRect(20).center() - view->pos())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, edit->characterRect(20).center() - view->pos());
        QCOMPARE(edit->selectionStart(), 2);
        QCOMPARE(edit->selectionEnd(), 20);
    }

    void editsRedrawEveryLineTheyTouch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("two lines stay two") << QStringLiteral("aaaa\r\nbbbbbbbb\r\ncc") << 2 << 7 << QStringLiteral("x\r\ny");
        QTest::newRow("a line joins the next") << QStringLiteral("one\ntwo\nthree") << 3 << 4 << QString();
        QTest::newRow("a break goes in") << QStringLiteral("onetwo\nthree") << 3 << 3 << QStringLiteral("\n");
        QTest::newRow("within a line") << QStringLiteral("abc\rdef") << 1 << 2 << QStringLiteral("XYZ");
    }

    void editsRedrawEveryLineTheyTouch()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, inserted);
        TextEditor edited;
        edited.resize(300, 150);
        edited.setText(text);
        Paint(&edited);
        edited.setSelection(from, to);
        edited.replaceSelection(inserted);
        edited.setSelection(0, 0);

        TextEditor fresh;
        fresh.resize(300, 150);
        fresh.setText(edited.text());
        TextEditor empty;
        empty.resize(300, 150);
        QVERIFY(empty.viewport()->grab().toImage() != fresh.viewport()->grab().toImage());
        QCOMPARE(edited.viewport()->grab().toImage(), fresh.viewport()->grab().toImage());
        // Every position after the edit is found where it is drawn, on later lines too.
        for (int pos = 0; pos <= edited.textLength(); ++pos) {
            QCOMPARE(edited.characterRect(pos), fresh.characterRect(pos));
            QCOMPARE(edited.positionAt(edited.characterRect(pos).center()), fresh.positionAt(fresh.characterRect(pos).center()));
        }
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
        QCOMPARE(items, QStringList({QStringLiteral("元に戻す"), QStringLiteral("やり直し"), QStringLiteral("切り取り"),
                                     QStringLiteral("コピー"), QStringLiteral("貼り付け"), QStringLiteral("削除"),
                                     QStringLiteral("すべて選択")}));
        QCOMPARE(edit->text(), QStringLiteral("keep"));
        QVERIFY(w.dlg.m_bModified);
    }

    void longLineScrollsSidewaysAtEveryWidth()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        const QString longLine(300, QChar(u'あ'));
        edit->setText(longLine + QStringLiteral("\r\nshort"));
        const qreal lineWidth = QFontMetricsF(edit->font()).horizontalAdvance(longLine);
        for (int width : {200, 4000, 120}) {
            edit->resize(width, 150);
            Paint(edit);
            const int viewWidth = edit->viewport()->width();
            QCOMPARE(edit->horizontalScrollBar()->pageStep(), viewWidth);
            QVERIFY(edit->horizontalScrollBar()->maximum() + viewWidth >= lineWidth);
            QCOMPARE(edit->horizontalScrollBar()->maximum() == 0, viewWidth > lineWidth + 20);
        }
        // The caret at the end of the line is scrolled into view.
        edit->resize(200, 150);
        edit->setSelection(300, 300);
        const QRect caret = edit->characterRect(300);
        QVERIFY(edit->viewport()->geometry().contains(caret.center()));
    }

    void aVeryLongLineIsLaidOutAroundWhatIsShown()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        const QString line = QString(2'000'000, QChar(u'x')) + QStringLiteral("END");
        edit->setText(line);
        Paint(edit);
        Key(edit, Qt::Key_End);
        Paint(edit);
        QVERIFY(edit->horizontalScrollBar()->value() > 0);
        QVERIFY(edit->viewport()->geometry().contains(edit->characterRect(line.size()).center()));
        TypeText(edit, QStringLiteral("!"));
        Key(edit, Qt::Key_Left);
        Key(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString(2'000'000, QChar(u'x')) + QStringLiteral("EN!"));
        Key(edit, Qt::Key_Home);
        QCOMPARE(edit->horizontalScrollBar()->value(), 0);
    }

    void countStaysEqualToARecountThroughRandomEdits()
    {
        for (const QString& start : {QStringLiteral("x\r\ny"), QStringLiteral("x\ny"), QStringLiteral("x\ry")}) {
            MainWindow w;
            w.edit()->setText(start);
            QRandomGenerator random(42);
            const QStringList pieces = {QStringLiteral("a"), QStringLiteral("日本"), QStringLiteral("😀"),
                                        QStringLiteral("p\r\nq"), QStringLiteral("\n"), QStringLiteral("\r")};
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

    void screenReadersGetTextCaretAndSelection()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setAccessibleName(QStringLiteral("本文"));
        edit->setText(QStringLiteral("first line\r\nsecond words here\nthird"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("本文"));
        QVERIFY(accessible->state().multiLine && accessible->state().editable);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text != nullptr && accessible->editableTextInterface() != nullptr);
        QCOMPARE(text->characterCount(), edit->textLength());
        QCOMPARE(text->text(12, 18), QStringLiteral("second"));

        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end), QStringLiteral("second words here\n"));
        QCOMPARE(start, 12);
        QCOMPARE(text->textAfterOffset(15, QAccessible::LineBoundary, &start, &end), QStringLiteral("third"));
        QCOMPARE(text->textBeforeOffset(15, QAccessible::LineBoundary, &start, &end), QStringLiteral("first line\r\n"));
        QCOMPARE(text->textAtOffset(20, QAccessible::WordBoundary, &start, &end).trimmed(), QStringLiteral("words"));
        QCOMPARE(start, 19);
        QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("i"));

        text->setCursorPosition(5);
        QCOMPARE(edit->caret(), 5);
        text->setSelection(0, 2, 4);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::make_pair(start, end), std::make_pair(2, 4));
        QCOMPARE(text->cursorPosition(), 4);
        QCOMPARE(text->offsetAtPoint(text->characterRect(13).center()), 13);
    }

    void aDropOfOneLocalFileIsHandedOnAndOtherUrlsAreIgnored()
    {
        MainWindow w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("text"));
        QSignalSpy dropped(edit, &TextEditor::fileDropped);
        QSignalSpy changed(edit, &TextEditor::changed);

        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/note.enc"))});
        one.setText(QStringLiteral("file:///tmp/note.enc"));
        Drop(edit, &one);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("/tmp/note.enc"));

        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
        Drop(edit, &two);
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
        Drop(edit, &remote);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("text"));
        QCOMPARE(changed.count(), 0);

        QMimeData plain;
        plain.setText(QStringLiteral("+"));
        Drop(edit, &plain);
        QCOMPARE(edit->text().size(), 5);
        QVERIFY(edit->text().contains(u'+'));
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestEditField)
#include "tst_edit_field.moc"
