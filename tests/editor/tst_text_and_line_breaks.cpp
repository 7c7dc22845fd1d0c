#include "EditorTesting.h"

#include <QSignalSpy>
#include <QTest>

class TestTextAndLineBreaks : public QObject {
    Q_OBJECT
private slots:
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
};

QTEST_MAIN(TestTextAndLineBreaks)
#include "tst_text_and_line_breaks.moc"
