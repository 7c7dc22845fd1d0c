#include "ShownEditor.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class TestEditorMouse : public QObject {
    Q_OBJECT
private slots:
    void doubleClickDragGoesByWords()
    {
        ShownEditor field(QStringLiteral("alpha beta gamma delta"));
        TextEditor& edit = field.edit;
        // Press, release, press again (the window system adds the double-click), then drag.
        field.mouse(QEvent::MouseButtonPress, field.at(7));
        field.mouse(QEvent::MouseButtonRelease, field.at(7), Qt::NoButton);
        field.mouse(QEvent::MouseButtonPress, field.at(7));
        field.mouse(QEvent::MouseButtonDblClick, field.at(7));
        QCOMPARE(edit.selectionStart(), 6);
        QCOMPARE(edit.selectionEnd(), 10);
        field.mouse(QEvent::MouseMove, field.at(13));
        QCOMPARE(edit.selectionStart(), 6);
        QCOMPARE(edit.selectionEnd(), 16);
        field.mouse(QEvent::MouseMove, field.at(19));
        QCOMPARE(edit.selectionEnd(), 22);
        // Back before the first word: it stays selected, the caret at the start of the word
        // under the pointer.
        field.mouse(QEvent::MouseMove, field.at(2));
        QCOMPARE(edit.anchor(), 10);
        QCOMPARE(edit.caret(), 0);
        field.mouse(QEvent::MouseButtonRelease, field.at(2), Qt::NoButton);
        field.mouse(QEvent::MouseMove, field.at(19), Qt::NoButton);
        QCOMPARE(edit.caret(), 0);
    }

    void tripleClickDragGoesByLines()
    {
        ShownEditor field(QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        TextEditor& edit = field.edit;
        const QPoint inTwo = field.at(6);
        field.mouse(QEvent::MouseButtonPress, inTwo);
        field.mouse(QEvent::MouseButtonRelease, inTwo, Qt::NoButton);
        field.mouse(QEvent::MouseButtonPress, inTwo);
        field.mouse(QEvent::MouseButtonDblClick, inTwo);
        field.mouse(QEvent::MouseButtonRelease, inTwo, Qt::NoButton);
        field.mouse(QEvent::MouseButtonPress, inTwo);
        QCOMPARE(edit.selectionStart(), 5);
        QCOMPARE(edit.selectionEnd(), 10);
        field.mouse(QEvent::MouseMove, field.at(12));
        QCOMPARE(edit.selectionStart(), 5);
        QCOMPARE(edit.selectionEnd(), 17);
        field.mouse(QEvent::MouseMove, field.at(18));
        QCOMPARE(edit.selectionEnd(), 21);
        field.mouse(QEvent::MouseMove, field.at(1));
        QCOMPARE(edit.anchor(), 10);
        QCOMPARE(edit.caret(), 0);
        field.mouse(QEvent::MouseButtonRelease, field.at(1), Qt::NoButton);
    }

    void aDragHeldOutsideScrollsOnItsOwnFasterFurtherOut()
    {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        ShownEditor field(text, QSize(300, 200));
        TextEditor& edit = field.edit;
        QScrollBar* vertical = edit.verticalScrollBar();
        const int lineHeight = edit.fontMetrics().lineSpacing();
        const int bottom = field.view()->height();
        QSignalSpy steps(vertical, &QScrollBar::valueChanged);

        // Just below the field, held still: it scrolls line by line.
        field.mouse(QEvent::MouseButtonPress, field.at(2));
        field.mouse(QEvent::MouseMove, QPoint(20, bottom + 2));
        steps.clear();
        QTRY_VERIFY(steps.count() >= 3);
        QCOMPARE(steps.at(2).at(0).toInt() - steps.at(1).at(0).toInt(), 1);
        QCOMPARE(edit.anchor(), 2);
        QVERIFY(edit.caret() > 0 && edit.buffer().LineOf(edit.caret()) >= vertical->value());

        // Further out, by more lines a beat.
        field.mouse(QEvent::MouseMove, QPoint(20, bottom + 5 * lineHeight));
        steps.clear();
        QTRY_VERIFY(steps.count() >= 3);
        QVERIFY(steps.at(2).at(0).toInt() - steps.at(1).at(0).toInt() >= 5);

        // Back inside, it stops; above, it goes back up.
        field.mouse(QEvent::MouseMove, QPoint(20, bottom / 2));
        const int still = vertical->value();
        QTest::qWait(200);
        QCOMPARE(vertical->value(), still);
        field.mouse(QEvent::MouseMove, QPoint(20, -3));
        QTRY_VERIFY(vertical->value() < still - 2);
        QCOMPARE(edit.buffer().LineOf(edit.caret()), vertical->value());
        field.mouse(QEvent::MouseButtonRelease, QPoint(20, -3), Qt::NoButton);
        const int released = vertical->value();
        QTest::qWait(200);
        QCOMPARE(vertical->value(), released);
    }

    void aDragHeldBesideALongLineScrollsSideways()
    {
        ShownEditor field(QString(5000, QChar(u'x')), QSize(300, 200));
        TextEditor& edit = field.edit;
        QScrollBar* horizontal = edit.horizontalScrollBar();
        field.mouse(QEvent::MouseButtonPress, field.at(1));
        field.mouse(QEvent::MouseMove, QPoint(field.view()->width() + 10, field.at(1).y()));
        QTRY_VERIFY(horizontal->value() > 200);
        QVERIFY(edit.caret() > 30);
        field.mouse(QEvent::MouseButtonRelease, QPoint(field.view()->width() + 10, field.at(1).y()), Qt::NoButton);
        QCOMPARE(edit.anchor(), 1);
    }
};

QTEST_MAIN(TestEditorMouse)
#include "tst_editor_mouse.moc"
