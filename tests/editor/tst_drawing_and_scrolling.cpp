#include "EditorTesting.h"

#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QFontMetricsF>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextLine>
#include <QTest>

#include <climits>

namespace {

// The edited field draws and places every position as a field given its text anew does.
void DrawnAsIfFresh(TextEditor& edited)
{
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
        QCOMPARE(edited.positionAt(edited.characterRect(pos).center()),
                 fresh.positionAt(fresh.characterRect(pos).center()));
    }
}

// x of each position of a line laid out whole, as the toolkit lays it out: what a long line
// laid out a stretch at a time must agree with.
class WholeLine {
public:
    WholeLine(const QString& text, const QFont& font) : m_layout(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_layout.createLine().setLineWidth(1e9);
        m_layout.endLayout();
    }
    qreal X(int pos) const { return m_layout.lineAt(0).cursorToX(pos); }
    qreal Width() const { return m_layout.lineAt(0).naturalTextWidth(); }
    qreal Height() const { return m_layout.lineAt(0).height(); }

private:
    QTextLayout m_layout;
};

// The position shown at the left edge of the first line, and at its right edge.
int LeftShown(TextEditor* edit)
{
    const QRect view = edit->viewport()->geometry();
    return static_cast<int>(edit->positionAt(QPoint(view.left() + 4, view.top() + 8)));
}

int RightShown(TextEditor* edit)
{
    const QRect view = edit->viewport()->geometry();
    return static_cast<int>(edit->positionAt(QPoint(view.right(), view.top() + 8)));
}

// Whole range of the sideways bar: what it scrolls over and the page shown.
int BarSpan(TextEditor* edit)
{
    return edit->horizontalScrollBar()->maximum() + edit->horizontalScrollBar()->pageStep();
}

// What the window shows now, as its last repaints left it.
QImage OnScreen(QWidget* window)
{
    // The scroll bars are drawn a turn of the event loop after the text, and then flushed.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return window->screen()->grabWindow(window->winId()).toImage();
}

// Names the update requests of a window and the paints of parts of it, in the order they come.
class PaintOrder : public QObject {
public:
    void Watch(QObject* object, const QString& name)
    {
        m_names[object] = name;
        object->installEventFilter(this);
    }
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            seen << QStringLiteral("update");
        else if (event->type() == QEvent::Paint)
            seen << m_names.value(watched);
        return false;
    }

private:
    QHash<QObject*, QString> m_names;
};

// The region a widget paints while it is watched.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The row of the caret's line, across the viewport, in its coordinates.
QRect CaretRow(TextEditor* edit)
{
    const QRect caret = edit->characterRect(edit->caret()).translated(-edit->viewport()->pos());
    return QRect(0, caret.top(), edit->viewport()->width(), caret.height());
}

} // namespace

class TestDrawingAndScrolling : public QObject {
    Q_OBJECT
private slots:
    void editsRedrawEveryLineTheyTouch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("two lines stay two")
            << QStringLiteral("aaaa\r\nbbbbbbbb\r\ncc") << 2 << 7 << QStringLiteral("x\r\ny");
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

        DrawnAsIfFresh(edited);
        // Undo and redo put back the lines the way the edit changed them.
        Paint(&edited);
        edited.undo();
        edited.setSelection(0, 0);
        DrawnAsIfFresh(edited);
        Paint(&edited);
        edited.redo();
        edited.setSelection(0, 0);
        DrawnAsIfFresh(edited);
    }

    // An edit repaints only the lines it changed (and those below when lines move), a caret
    // that moves only the lines it left and reached: what is on screen afterwards is what a
    // repaint of everything shows.
    void editsRepaintWhatTheyChanged_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("keys");
        const QList<int> undo{Qt::Key_Z | Qt::ControlModifier};
        QTest::newRow("a letter") << 5 << 5 << QList<int>{Qt::Key_X};
        QTest::newRow("a break") << 5 << 5 << QList<int>{Qt::Key_Return};
        QTest::newRow("lines joined") << 6 << 6 << QList<int>{Qt::Key_Backspace};
        QTest::newRow("a selection over lines") << 9 << 2 << QList<int>{Qt::Key_X};
        QTest::newRow("a selection taken back") << 2 << 9 << QList<int>{Qt::Key_Delete} + undo;
        QTest::newRow("the caret moved") << 5 << 5 << QList<int>{Qt::Key_Down, Qt::Key_Down};
        QTest::newRow("a selection made and dropped")
            << 5 << 5 << QList<int>{Qt::Key_Down | Qt::ShiftModifier, Qt::Key_Down};
        QTest::newRow("an edit taken back elsewhere")
            << 5 << 5 << QList<int>{Qt::Key_Return, Qt::Key_X, Qt::Key_Down, Qt::Key_Down} + undo;
        // The field scrolls (-1: the end of the note).
        QTest::newRow("a break at the bottom") << -1 << -1 << QList<int>{Qt::Key_Return, Qt::Key_X};
        QTest::newRow("down past the bottom") << 0 << 0 << QList<int>(24, Qt::Key_Down);
        QTest::newRow("up past the top") << -1 << -1 << QList<int>(24, Qt::Key_Up);
        QTest::newRow("a page down and a line up")
            << 0 << 0 << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} + QList<int>(18, Qt::Key_Up);
        QTest::newRow("lines joined at the top")
            << -1 << -1 << QList<int>(20, Qt::Key_Up) + QList<int>{Qt::Key_Home, Qt::Key_Backspace};
    }

    void editsRepaintWhatTheyChanged()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, keys);
        QApplication::setCursorFlashTime(0); // the caret stays shown
        ShownEditor shown;
        TextEditor* edit = shown.edit();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QString text = QStringLiteral("first\nsecond\nthird\nfourth\nfifth");
        for (int line = 6; line <= 60; ++line)
            text += QStringLiteral("\nline %1").arg(line);
        edit->setText(text);
        edit->setSelection(from < 0 ? int(text.size()) : from, to < 0 ? int(text.size()) : to);
        const QImage before = OnScreen(edit);
        for (int key : keys)
            Key(edit, key & ~Qt::KeyboardModifierMask, Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        const QImage edited = OnScreen(edit);
        QVERIFY(edited != before);
        edit->viewport()->repaint();
        QCOMPARE(edited, OnScreen(edit));
    }

    // A scroll sideways moves what is drawn and draws the strip it uncovers; a reading that
    // changes draws its line again, and nothing else; what is on screen is what a repaint of
    // everything shows.
    void scrollsAndReadingsDrawOnlyWhatTheyChange_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("a step of the sideways bar") << QStringLiteral("step");
        QTest::newRow("Right past the right edge") << QStringLiteral("right");
        QTest::newRow("a reading changes") << QStringLiteral("reading");
        QTest::newRow("a reading past the right edge") << QStringLiteral("long reading");
    }

    void scrollsAndReadingsDrawOnlyWhatTheyChange()
    {
        QFETCH(QString, action);
        QApplication::setCursorFlashTime(0);
        ShownEditor shown;
        TextEditor* edit = shown.edit();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QStringList lines;
        for (int line = 1; line <= 40; ++line)
            lines << QStringLiteral("line %1 ").arg(line) + QString(120, QChar(u'w'));
        edit->setText(lines.join(u'\n'));
        // The caret on the fourth line, at its start or at the right edge of the field.
        const TextEditor::Pos lineStart = lines[0].size() * 3 + 3;
        TextEditor::Pos caret = lineStart;
        if (action == QStringLiteral("right") || action == QStringLiteral("long reading")) {
            const QPoint rightEdge(edit->viewport()->width() - 12, CharacterCentre(*edit, lineStart).y());
            caret = edit->positionAt(rightEdge + edit->viewport()->pos());
        }
        edit->setSelection(caret, caret);
        if (action == QStringLiteral("reading"))
            SendInputMethod(edit, QStringLiteral("か"), QString());
        OnScreen(edit);
        const int scrolledBefore = edit->horizontalScrollBar()->value();
        const QRect rowBefore = CaretRow(edit);

        PaintedRegion watch(edit->viewport());
        if (action == QStringLiteral("step"))
            edit->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (action == QStringLiteral("right"))
            for (int key = 0; key < 5 && edit->horizontalScrollBar()->value() == scrolledBefore; ++key)
                Key(edit, Qt::Key_Right);
        else if (action == QStringLiteral("reading"))
            SendInputMethod(edit, QStringLiteral("かな"), QString());
        else
            SendInputMethod(edit, QStringLiteral("よみがなをいれてみる"), QString());
        const QImage changed = OnScreen(edit);

        const int shift = edit->horizontalScrollBar()->value() - scrolledBefore;
        QCOMPARE(shift > 0, action != QStringLiteral("reading"));
        QRegion allowed(edit->viewport()->width() - shift, 0, shift, edit->viewport()->height());
        if (action != QStringLiteral("step"))
            allowed += rowBefore.united(CaretRow(edit));
        QVERIFY(!watch.painted.isEmpty());
        QVERIFY2(watch.painted.subtracted(allowed).isEmpty(),
                 qPrintable(QStringLiteral("painted %1 beyond %2")
                                .arg(QDebug::toString(watch.painted), QDebug::toString(allowed))));
        edit->viewport()->repaint();
        QCOMPARE(changed, OnScreen(edit));
    }

    // A break at the bottom scrolls: the text reaches the screen first, the scroll bar after it.
    void theTextIsFlushedBeforeTheScrollBar()
    {
        QApplication::setCursorFlashTime(0);
        ShownEditor shown;
        TextEditor* edit = shown.edit();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
        QString text = QStringLiteral("first");
        for (int line = 2; line <= 60; ++line)
            text += QStringLiteral("\nline %1").arg(line);
        edit->setText(text);
        edit->setSelection(int(text.size()), int(text.size()));
        OnScreen(edit);
        PaintOrder order;
        order.Watch(edit, QString());
        order.Watch(edit->viewport(), QStringLiteral("text"));
        order.Watch(edit->verticalScrollBar(), QStringLiteral("scroll bar"));
        order.Watch(edit->horizontalScrollBar(), QStringLiteral("sideways bar"));
        const int scrolled = edit->verticalScrollBar()->value();
        Key(edit, Qt::Key_Return);
        OnScreen(edit);
        QCOMPARE(edit->verticalScrollBar()->value(), scrolled + 1);
        const QString seen = order.seen.join(QStringLiteral(", "));
        const qsizetype drawn = order.seen.indexOf(QStringLiteral("text"));
        QVERIFY2(drawn >= 0 && order.seen.contains(QStringLiteral("scroll bar")), qPrintable(seen));
        for (const QString& bar : {QStringLiteral("scroll bar"), QStringLiteral("sideways bar")}) {
            const qsizetype at = order.seen.indexOf(bar);
            if (at >= 0)
                QVERIFY2(at > drawn && order.seen.mid(drawn, at - drawn).contains(QStringLiteral("update")),
                         qPrintable(seen));
        }
    }

    // A line drawn taller than its place by a fallback font, selected and typed over, leaves
    // nothing of its selection below the shorter line that replaces it.
    void aTallLinesSelectionTypedOverLeavesNothingBelow()
    {
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        ShownEditor w;
        TextEditor* edit = w.edit();
        edit->setFont(QFont(QStringLiteral("IPAPMincho"), 12));
        const QString tall = QStringLiteral("ქართული ენა");
        WholeLine drawn(tall, edit->font());
        QVERIFY2(drawn.Height() > edit->fontMetrics().lineSpacing(), "the fallback font draws no taller line here");
        edit->setText(tall + QStringLiteral("\r\nabc\r\ndef"));
        edit->setSelection(0, tall.size());
        OnScreen(edit);
        TypeText(edit, QStringLiteral("a"));
        const QImage typed = OnScreen(edit);
        edit->viewport()->update();
        QCOMPARE(typed, OnScreen(edit));
        QApplication::setCursorFlashTime(flashTime);
    }

    void longLineScrollsSidewaysAtEveryWidth()
    {
        ShownEditor w;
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

    // A reading typed at the end of a line is scrolled into view as it grows, on a line laid
    // out whole and on one laid out a stretch at a time.
    void aReadingAtTheRightEdgeIsScrolledIntoView_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::newRow("3,000 units") << 300;
        QTest::newRow("10,000 units") << 1'000;
    }

    void aReadingAtTheRightEdgeIsScrolledIntoView()
    {
        QFETCH(int, repeats);
        ShownEditor w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("日本語の長い行です。").repeated(repeats) + QStringLiteral("\r\nshort"));
        Key(edit, Qt::Key_End);
        Paint(edit);
        const QString reading = QStringLiteral("にほんごのながいよみをにゅうりょくしています");
        for (qsizetype length = 1; length <= reading.size(); ++length) {
            SendInputMethod(edit, reading.left(length), QString());
            Paint(edit);
            const QRect caret = edit->characterRect(edit->caret());
            QVERIFY2(edit->viewport()->geometry().contains(caret.center()),
                     qPrintable(QStringLiteral("the reading's caret at x %1 is outside the field, %2 wide")
                                    .arg(caret.center().x())
                                    .arg(edit->viewport()->geometry().right())));
        }
    }

    void aVeryLongLineIsLaidOutAroundWhatIsShown()
    {
        ShownEditor w;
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

    // Lines longer than a stretch: the bar is as long as the line once it is measured, not
    // an estimate, whatever the characters' widths.
    void aLongLinesRangeIsExactOnceMeasured_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("Japanese, 11,000 units") << QString(11'000, QChar(u'字'));
        QTest::newRow("narrow and wide mixed")
            << QString(6'000, QChar(u'i')) + QString(5'000, QChar(u'あ')) + QString(3'000, QChar(u'W'));
        QTest::newRow("surrogate pairs") << QString(9'000, QChar(u'a')) + QStringLiteral("😀").repeated(3'000);
    }

    void aLongLinesRangeIsExactOnceMeasured()
    {
        QFETCH(QString, line);
        ShownEditor w;
        TextEditor* edit = w.edit();
        edit->setText(line + QStringLiteral("\nshort"));
        Paint(edit);
        const WholeLine whole(line, edit->font());
        const auto exact = [&] { return std::abs(BarSpan(edit) - (whole.Width() + 9)) <= 2; };
        QTRY_VERIFY(exact());

        // Dragged to a quarter, half, three quarters and the end, the bar shows that far into
        // the line, and the range stays as it is.
        const int span = BarSpan(edit);
        for (int quarter = 1; quarter <= 4; ++quarter) {
            QScrollBar* bar = edit->horizontalScrollBar();
            bar->setValue(bar->maximum() * quarter / 4);
            Paint(edit);
            QVERIFY2(std::abs(whole.X(LeftShown(edit)) - bar->value()) < 2 * edit->fontMetrics().height(),
                     qPrintable(QStringLiteral("at %1/4 the left edge shows x %2 for the bar's %3")
                                    .arg(quarter)
                                    .arg(whole.X(LeftShown(edit)))
                                    .arg(bar->value())));
            QCOMPARE(BarSpan(edit), span);
        }
        QCOMPARE(RightShown(edit), line.size());

        // An edit in the middle keeps the range exact.
        const QString added = QStringLiteral("挿入した文字列");
        edit->setSelection(line.size() / 2, line.size() / 2);
        edit->replaceSelection(added);
        Paint(edit);
        const WholeLine edited(QString(line).insert(line.size() / 2, added), edit->font());
        QTRY_VERIFY(std::abs(BarSpan(edit) - (edited.Width() + 9)) <= 2);
    }

    // Paging the bar along a long line leaves no stretch of it unshown.
    void everyPartOfALongLineIsReachedByTheBar()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        const QString line = QString(7'000, QChar(u'x')) + QString(7'000, QChar(u'日'));
        edit->setText(line);
        Paint(edit);
        QTRY_VERIFY(std::abs(BarSpan(edit) - (WholeLine(line, edit->font()).Width() + 9)) <= 2);
        QScrollBar* bar = edit->horizontalScrollBar();
        int shownUpTo = RightShown(edit);
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep() - 20);
            Paint(edit);
            QVERIFY2(LeftShown(edit) <= shownUpTo,
                     qPrintable(QStringLiteral("units %1 to %2 never shown").arg(shownUpTo).arg(LeftShown(edit))));
            shownUpTo = RightShown(edit);
        }
        QCOMPARE(shownUpTo, line.size());
    }

    // A line wider than a scroll bar's int range in pixels: the bar counts in steps of a few
    // pixels, and every part of the line is still shown.
    void aLineWiderThanTheBarsRangeIsShownToItsEnd()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        QFont huge = edit->font();
        huge.setPixelSize(4000);
        edit->setFont(huge);
        const QString line = QString(600'000, QChar(u'あ')) + QStringLiteral("END");
        QVERIFY(QFontMetricsF(huge).horizontalAdvance(QChar(u'あ')) * 600'000 > 2 * (INT_MAX / 2));
        edit->setText(line + QStringLiteral("\nshort"));
        // A line is taller than the field here: whether the caret's x is shown is what counts.
        const auto shownSideways = [edit](int pos) {
            const int x = edit->characterRect(pos).left();
            return x >= edit->viewport()->geometry().left() && x <= edit->viewport()->geometry().right();
        };
        Key(edit, Qt::Key_End, Qt::ControlModifier);
        Key(edit, Qt::Key_Up);
        Key(edit, Qt::Key_End);
        Paint(edit);
        QCOMPARE(edit->caret(), line.size());
        QVERIFY(shownSideways(line.size()));
        QCOMPARE(RightShown(edit), line.size());
        // A caret moved far into the line, and back to its start.
        edit->setSelection(line.size() / 3, line.size() / 3);
        QVERIFY(shownSideways(line.size() / 3));
        Key(edit, Qt::Key_Home);
        QCOMPARE(edit->horizontalScrollBar()->value(), 0);
        QCOMPARE(LeftShown(edit), 0);
        // The bar at its end shows the line's end.
        QScrollBar* bar = edit->horizontalScrollBar();
        bar->setValue(bar->maximum());
        Paint(edit);
        QCOMPARE(RightShown(edit), line.size());
    }
};

QTEST_MAIN(TestDrawingAndScrolling)
#include "tst_drawing_and_scrolling.moc"
