#include "EditorTesting.h"

#include <QTest>

#include <memory>

// The words the keys and the mouse go by: the same as a screen reader's.
class TestWords : public QObject {
    Q_OBJECT

    std::unique_ptr<TextEditor> m_edit;

    void PressKeys(const QString& text, int caret, QKeySequence::StandardKey key, int times = 1)
    {
        m_edit->setText(text);
        m_edit->setSelection(caret, caret);
        for (int i = 0; i < times; ++i)
            QTest::keySequence(m_edit.get(), key);
    }

private slots:
    void init()
    {
        m_edit = ShowAlone();
        QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    }
    void cleanup() { m_edit.reset(); }

    // The keys and the mouse go by the same words as the reader.
    void wordMovesStopAtEachWord()
    {
        const QString text = QStringLiteral("東京都に住んでいます。今日は、いい天気  ですね！\nx");
        QList<TextEditor::Pos> stops;
        PressKeys(text, 0, QKeySequence::MoveToNextWord, 0);
        while (m_edit->caret() < 25 && stops.size() < 30) {
            QTest::keySequence(m_edit.get(), QKeySequence::MoveToNextWord);
            stops.append(m_edit->caret());
        }
        // At each word and punctuation mark, never in the spaces; the line's end is a stop.
        for (TextEditor::Pos stop : {2, 10, 11, 14, 17, 21, 24, 25})
            QVERIFY2(stops.contains(stop), qPrintable(QString::number(stop)));
        QVERIFY(!stops.contains(19) && !stops.contains(20));

        QList<TextEditor::Pos> back;
        while (m_edit->caret() > 0 && back.size() < 30) {
            QTest::keySequence(m_edit.get(), QKeySequence::MoveToPreviousWord);
            back.append(m_edit->caret());
        }
        QCOMPARE(back.first(), 24);
        QCOMPARE(back.last(), 0);
        for (TextEditor::Pos stop : back)
            QVERIFY2(stops.contains(stop) || stop == 0, qPrintable(QString::number(stop)));
    }

    void wordDeletesTakeOneWord()
    {
        // In 天気 (at 気), Ctrl+Backspace takes 天 only; Ctrl+Delete from い takes いい.
        const QString text = QStringLiteral("今日は、いい天気ですね");
        PressKeys(text, 7, QKeySequence::DeleteStartOfWord);
        QCOMPARE(m_edit->text(), QStringLiteral("今日は、いい気ですね"));
        PressKeys(text, 4, QKeySequence::DeleteEndOfWord);
        QCOMPARE(m_edit->text(), QStringLiteral("今日は、天気ですね"));
        // Spaces go with the word they lead to.
        PressKeys(QStringLiteral("abc   def"), 9, QKeySequence::DeleteStartOfWord, 2);
        QCOMPARE(m_edit->text(), QString());
    }

    void doubleClickSelectsTheWord()
    {
        m_edit->setText(QStringLiteral("東京都に住んでいます"));
        const QPoint insideFirst = m_edit->characterRect(1).center() - m_edit->viewport()->pos();
        QTest::mouseDClick(m_edit->viewport(), Qt::LeftButton, {}, insideFirst);
        QCOMPARE(m_edit->selectionStart(), 0);
        QCOMPARE(m_edit->selectionEnd(), 2);
    }
};

QTEST_MAIN(TestWords)
#include "tst_words.moc"
