#include "EditorTesting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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

    // Runs on a display whose drags run (X11); the offscreen platform ends every drag at once.
    void aMoveByDragAndDropIsOneEditOneChange()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("drags do not run on this platform (run under X11)");
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(QStringLiteral("one two three"));
        edit.setSelection(4, 8);
        QVERIFY(QTest::qWaitForWindowExposed(edit.window()));
        QSignalSpy changed(&edit, &TextEditor::changed);
        QWidget* view = edit.viewport();
        const QPoint from = CharacterCentre(edit, 5);
        const QPoint to = CharacterCentre(edit, 13) + QPoint(10, 0);
        // The drag runs its own loop: the pointer moves and lets go from within it.
        QTimer::singleShot(100, view, [view, to] { QTest::mouseMove(view, to - QPoint(20, 0)); });
        QTimer::singleShot(200, view, [view, to] { QTest::mouseMove(view, to); });
        QTimer::singleShot(300, view, [view, to] { QTest::mouseRelease(view, Qt::LeftButton, {}, to); });
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + QPoint(QApplication::startDragDistance() + 5, 0));
        QTRY_COMPARE(edit.text(), QStringLiteral("one threetwo "));
        QCOMPARE(changed.count(), 1);
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("one two three"));
        QCOMPARE(changed.count(), 2);
        edit.redo();
        QCOMPARE(edit.text(), QStringLiteral("one threetwo "));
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
};

QTEST_MAIN(TestMouse)
#include "tst_mouse.moc"
