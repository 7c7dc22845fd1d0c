#include "EditorTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The field and the mouse over it, its events sent to the viewport as the window system sends them.
struct Mouse {
    TextEditor& edit;

    QWidget* view() { return edit.viewport(); }
    QPoint at(TextEditor::Pos pos) const { return CharacterCentre(edit, pos); }
    void send(QEvent::Type type, QPoint point, Qt::MouseButtons held = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), view()->mapToGlobal(QPointF(point)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }
};

} // namespace

class TestMouse : public QObject {
    Q_OBJECT
private slots:
    void doubleClickDragGoesByWords()
    {
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(QStringLiteral("alpha beta gamma delta"));
        Mouse mouse{edit};
        // Press, release, press again (the window system adds the double-click), then drag.
        mouse.send(QEvent::MouseButtonPress, mouse.at(7));
        mouse.send(QEvent::MouseButtonRelease, mouse.at(7), Qt::NoButton);
        mouse.send(QEvent::MouseButtonPress, mouse.at(7));
        mouse.send(QEvent::MouseButtonDblClick, mouse.at(7));
        QCOMPARE(edit.selectionStart(), 6);
        QCOMPARE(edit.selectionEnd(), 10);
        mouse.send(QEvent::MouseMove, mouse.at(13));
        QCOMPARE(edit.selectionStart(), 6);
        QCOMPARE(edit.selectionEnd(), 16);
        mouse.send(QEvent::MouseMove, mouse.at(19));
        QCOMPARE(edit.selectionEnd(), 22);
        // Back before the first word: it stays selected, the caret at the start of the word
        // under the pointer.
        mouse.send(QEvent::MouseMove, mouse.at(2));
        QCOMPARE(edit.anchor(), 10);
        QCOMPARE(edit.caret(), 0);
        mouse.send(QEvent::MouseButtonRelease, mouse.at(2), Qt::NoButton);
        mouse.send(QEvent::MouseMove, mouse.at(19), Qt::NoButton);
        QCOMPARE(edit.caret(), 0);
    }

    void tripleClickDragGoesByLines()
    {
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        Mouse mouse{edit};
        const QPoint inTwo = mouse.at(6);
        mouse.send(QEvent::MouseButtonPress, inTwo);
        mouse.send(QEvent::MouseButtonRelease, inTwo, Qt::NoButton);
        mouse.send(QEvent::MouseButtonPress, inTwo);
        mouse.send(QEvent::MouseButtonDblClick, inTwo);
        mouse.send(QEvent::MouseButtonRelease, inTwo, Qt::NoButton);
        mouse.send(QEvent::MouseButtonPress, inTwo);
        QCOMPARE(edit.selectionStart(), 5);
        QCOMPARE(edit.selectionEnd(), 10);
        mouse.send(QEvent::MouseMove, mouse.at(12));
        QCOMPARE(edit.selectionStart(), 5);
        QCOMPARE(edit.selectionEnd(), 17);
        mouse.send(QEvent::MouseMove, mouse.at(18));
        QCOMPARE(edit.selectionEnd(), 21);
        mouse.send(QEvent::MouseMove, mouse.at(1));
        QCOMPARE(edit.anchor(), 10);
        QCOMPARE(edit.caret(), 0);
        mouse.send(QEvent::MouseButtonRelease, mouse.at(1), Qt::NoButton);
    }

    void aDragHeldOutsideScrollsOnItsOwnFasterFurtherOut()
    {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(text);
        Mouse mouse{edit};
        QScrollBar* vertical = edit.verticalScrollBar();
        const int lineHeight = edit.fontMetrics().lineSpacing();
        const int bottom = mouse.view()->height();
        QSignalSpy steps(vertical, &QScrollBar::valueChanged);

        // Just below the field, held still: it scrolls line by line.
        mouse.send(QEvent::MouseButtonPress, mouse.at(2));
        mouse.send(QEvent::MouseMove, QPoint(20, bottom + 2));
        steps.clear();
        QTRY_VERIFY(steps.count() >= 3);
        QCOMPARE(steps.at(2).at(0).toInt() - steps.at(1).at(0).toInt(), 1);
        QCOMPARE(edit.anchor(), 2);
        QVERIFY(edit.caret() > 0 && edit.buffer().LineOf(edit.caret()) >= vertical->value());

        // Further out, by more lines a beat.
        mouse.send(QEvent::MouseMove, QPoint(20, bottom + 5 * lineHeight));
        steps.clear();
        QTRY_VERIFY(steps.count() >= 3);
        QVERIFY(steps.at(2).at(0).toInt() - steps.at(1).at(0).toInt() >= 5);

        // Back inside, it stops; above, it goes back up.
        mouse.send(QEvent::MouseMove, QPoint(20, bottom / 2));
        const int still = vertical->value();
        QTest::qWait(200);
        QCOMPARE(vertical->value(), still);
        mouse.send(QEvent::MouseMove, QPoint(20, -3));
        QTRY_VERIFY(vertical->value() < still - 2);
        QCOMPARE(edit.buffer().LineOf(edit.caret()), vertical->value());
        mouse.send(QEvent::MouseButtonRelease, QPoint(20, -3), Qt::NoButton);
        const int released = vertical->value();
        QTest::qWait(200);
        QCOMPARE(vertical->value(), released);
    }

    void aDragHeldBesideALongLineScrollsSideways()
    {
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(QString(5000, QChar(u'x')));
        Mouse mouse{edit};
        QScrollBar* horizontal = edit.horizontalScrollBar();
        mouse.send(QEvent::MouseButtonPress, mouse.at(1));
        mouse.send(QEvent::MouseMove, QPoint(mouse.view()->width() + 10, mouse.at(1).y()));
        QTRY_VERIFY(horizontal->value() > 200);
        QVERIFY(edit.caret() > 30);
        mouse.send(QEvent::MouseButtonRelease, QPoint(mouse.view()->width() + 10, mouse.at(1).y()), Qt::NoButton);
        QCOMPARE(edit.anchor(), 1);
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
};

QTEST_MAIN(TestMouse)
#include "tst_mouse.moc"
