#include "EditorTesting.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

class TestTextAndLineBreaks : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoWalkTheHistory()
    {
        ShownEditor w;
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

    void inputMethodEventsThatChangeNothingAreNoEdit()
    {
        ShownEditor w;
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
        ShownEditor w;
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

    // Pasted and dropped text takes the text's first break, CR LF when it has none: a note of
    // mixed breaks would count and save them unlike each other. Set texts keep theirs.
    void pastedAndDroppedTextTakesTheTextsLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result"); // of inserting "1\n2\r3\r\n4\n" at the end, paste or drop
        QTest::newRow("no break") << QStringLiteral("a") << QStringLiteral("a1\r\n2\r\n3\r\n4\r\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\n") << QStringLiteral("a\r\n1\r\n2\r\n3\r\n4\r\n");
        QTest::newRow("LF first") << QStringLiteral("a\nb\r\n") << QStringLiteral("a\nb\r\n1\n2\n3\n4\n");
        QTest::newRow("CR") << QStringLiteral("a\r") << QStringLiteral("a\r1\r2\r3\r4\r");
    }

    void pastedAndDroppedTextTakesTheTextsLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        const QString inserted = QStringLiteral("1\n2\r3\r\n4\n");
        for (const bool drop : {false, true}) {
            ShownEditor w;
            TextEditor* edit = w.edit();
            edit->setText(text);
            QCOMPARE(edit->text(), text);
            Key(edit, Qt::Key_End, Qt::ControlModifier);
            if (drop) {
                QMimeData data;
                data.setText(inserted);
                // Dropped on the empty space below the text: it goes in at the end.
                Drop(edit, &data);
            } else {
                QGuiApplication::clipboard()->setText(inserted);
                edit->paste();
            }
            QCOMPARE(edit->text(), result);
        }
    }

    void keysMoveAndSelectAsInTheToolkitsFields()
    {
        ShownEditor w;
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
        ShownEditor w;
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
        ShownEditor w;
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

    void screenReadersGetTextCaretAndSelection()
    {
        ShownEditor w;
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
        ShownEditor w;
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

QTEST_MAIN(TestTextAndLineBreaks)
#include "tst_text_and_line_breaks.moc"
