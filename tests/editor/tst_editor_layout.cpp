#include "EditorTesting.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>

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
        QCOMPARE(edited.positionAt(edited.characterRect(pos).center()), fresh.positionAt(fresh.characterRect(pos).center()));
    }
}

} // namespace

class TestEditorLayout : public QObject {
    Q_OBJECT
private slots:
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

        DrawnAsIfFresh(edited);
    }

    // Undo and redo put back lines the way the edit changed them.
    void undoAndRedoRedrawEveryLineTheyTouch_data() { editsRedrawEveryLineTheyTouch_data(); }

    void undoAndRedoRedrawEveryLineTheyTouch()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, inserted);
        TextEditor edited;
        edited.resize(300, 150);
        edited.setText(text);
        edited.setSelection(from, to);
        edited.replaceSelection(inserted);
        Paint(&edited);
        edited.undo();
        edited.setSelection(0, 0);
        DrawnAsIfFresh(edited);
        Paint(&edited);
        edited.redo();
        edited.setSelection(0, 0);
        DrawnAsIfFresh(edited);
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
};

QTEST_MAIN(TestEditorLayout)
#include "tst_editor_layout.moc"
