#include "EditorTesting.h"

#include <QAccessible>
#include <QTest>

#include <memory>

// The field as a screen reader sees it: the units it reads by, the attribute runs, the text,
// the caret and the selection.
namespace {

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;

struct Answer {
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Answer&) const = default;
};

char* toString(const Answer& answer)
{
    return QTest::toString(
        QStringLiteral("(%1, %2, %3)").arg(answer.text.toHtmlEscaped()).arg(answer.start).arg(answer.end));
}

const QString kLongLine = QString(5000, u'あ') + QStringLiteral("😀") + QString(5000, u'x');

} // namespace

Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(Answer)

class TestReader : public QObject {
    Q_OBJECT

    std::unique_ptr<TextEditor> m_edit;

    QAccessibleTextInterface* Reader(const QString& text)
    {
        m_edit->setText(text);
        return QAccessible::queryAccessibleInterface(m_edit.get())->textInterface();
    }

    Answer Ask(const QString& text, Query query, int offset, QAccessible::TextBoundaryType type)
    {
        Answer answer;
        answer.text = (Reader(text)->*query)(offset, type, &answer.start, &answer.end);
        return answer;
    }

private slots:
    void init()
    {
        m_edit = ShowAlone();
        QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    }
    void cleanup() { m_edit.reset(); }

    void unitsAtBeforeAndAfter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Query>("query");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QAccessible::TextBoundaryType>("type");
        QTest::addColumn<Answer>("expected");
        const Query at = &QAccessibleTextInterface::textAtOffset;
        const Query before = &QAccessibleTextInterface::textBeforeOffset;
        const Query after = &QAccessibleTextInterface::textAfterOffset;
        const QString note = QStringLiteral("東京都に住んでいます。今日は、いい天気\r\nabc 東京 x\n");
        QTest::newRow("word at 0 is the dictionary's")
            << note << at << 0 << QAccessible::WordBoundary << Answer{QStringLiteral("東京"), 0, 2};
        QTest::newRow("word after") << note << after << 0 << QAccessible::WordBoundary
                                    << Answer{QStringLiteral("都"), 2, 3};
        QTest::newRow("punctuation is a word of its own")
            << note << at << 10 << QAccessible::WordBoundary << Answer{QStringLiteral("。"), 10, 11};
        QTest::newRow("word before a word")
            << note << before << 11 << QAccessible::WordBoundary << Answer{QStringLiteral("。"), 10, 11};
        QTest::newRow("a word ends at its line")
            << note << at << 18 << QAccessible::WordBoundary << Answer{QStringLiteral("天気"), 17, 19};
        QTest::newRow("the break is a word")
            << note << at << 19 << QAccessible::WordBoundary << Answer{QStringLiteral("\r\n"), 19, 21};
        QTest::newRow("inside CR LF") << note << at << 20 << QAccessible::WordBoundary
                                      << Answer{QStringLiteral("\r\n"), 19, 21};
        QTest::newRow("word after the break")
            << note << after << 19 << QAccessible::WordBoundary << Answer{QStringLiteral("abc"), 21, 24};
        QTest::newRow("a word without the space")
            << note << at << 25 << QAccessible::WordBoundary << Answer{QStringLiteral("東京"), 25, 27};
        QTest::newRow("spaces are their own")
            << note << at << 24 << QAccessible::WordBoundary << Answer{QStringLiteral(" "), 24, 25};
        QTest::newRow("word at the end") << note << at << 30 << QAccessible::WordBoundary << Answer{QString(), 30, 30};
        QTest::newRow("word past the end")
            << note << at << 99 << QAccessible::WordBoundary << Answer{QString(), 30, 30};
        QTest::newRow("word before the end")
            << note << before << 30 << QAccessible::WordBoundary << Answer{QStringLiteral("\n"), 29, 30};
        QTest::newRow("nothing after the end")
            << note << after << 29 << QAccessible::WordBoundary << Answer{QString(), 30, 30};
        QTest::newRow("nothing before the start")
            << note << before << 1 << QAccessible::WordBoundary << Answer{QString(), 0, 0};
        QTest::newRow("empty text") << QString() << at << 0 << QAccessible::WordBoundary << Answer{QString(), 0, 0};
        QTest::newRow("empty text, line")
            << QString() << at << 0 << QAccessible::LineBoundary << Answer{QString(), 0, 0};

        const QString emoji = QStringLiteral("a👍🏽b\r\nc");
        QTest::newRow("char: a cluster") << emoji << at << 1 << QAccessible::CharBoundary
                                         << Answer{QStringLiteral("👍🏽"), 1, 5};
        QTest::newRow("char: inside a cluster")
            << emoji << at << 2 << QAccessible::CharBoundary << Answer{QStringLiteral("👍🏽"), 1, 5};
        QTest::newRow("char: CR LF is one")
            << emoji << at << 6 << QAccessible::CharBoundary << Answer{QStringLiteral("\r\n"), 6, 8};
        QTest::newRow("char after a cluster")
            << emoji << after << 2 << QAccessible::CharBoundary << Answer{QStringLiteral("b"), 5, 6};
        QTest::newRow("char before the next line")
            << emoji << before << 8 << QAccessible::CharBoundary << Answer{QStringLiteral("\r\n"), 6, 8};
        QTest::newRow("char at the end") << emoji << at << 9 << QAccessible::CharBoundary << Answer{QString(), 9, 9};

        const QString lines = QStringLiteral("ab\r\ncd");
        QTest::newRow("line holds its break")
            << lines << at << 1 << QAccessible::LineBoundary << Answer{QStringLiteral("ab\r\n"), 0, 4};
        QTest::newRow("line after") << lines << after << 1 << QAccessible::LineBoundary
                                    << Answer{QStringLiteral("cd"), 4, 6};
        QTest::newRow("line before") << lines << before << 5 << QAccessible::LineBoundary
                                     << Answer{QStringLiteral("ab\r\n"), 0, 4};
        QTest::newRow("last line at the end")
            << lines << at << 6 << QAccessible::LineBoundary << Answer{QStringLiteral("cd"), 4, 6};
        QTest::newRow("paragraph is the line")
            << lines << at << 4 << QAccessible::ParagraphBoundary << Answer{QStringLiteral("cd"), 4, 6};
        QTest::newRow("whole text") << lines << at << 3 << QAccessible::NoBoundary << Answer{lines, 0, 6};

        const QString sentences = QStringLiteral("今日は晴れ。明日は雨。\nNext one. Two");
        QTest::newRow("sentence") << sentences << at << 2 << QAccessible::SentenceBoundary
                                  << Answer{QStringLiteral("今日は晴れ。"), 0, 6};
        QTest::newRow("sentence after") << sentences << after << 2 << QAccessible::SentenceBoundary
                                        << Answer{QStringLiteral("明日は雨。"), 6, 11};
        QTest::newRow("sentence ends at its line")
            << sentences << after << 7 << QAccessible::SentenceBoundary << Answer{QStringLiteral("\n"), 11, 12};
        QTest::newRow("latin sentence") << sentences << at << 14 << QAccessible::SentenceBoundary
                                        << Answer{QStringLiteral("Next one. "), 12, 22};

        // A long line is read in pieces; the surrogate pair across a piece's edge stays whole.
        const QString longLine = QString(4095, u'x') + QStringLiteral("😀") + QString(5000, u'y');
        QTest::newRow("long line: first piece")
            << longLine << at << 10 << QAccessible::LineBoundary << Answer{longLine.left(4097), 0, 4097};
        QTest::newRow("long line: the pair's end")
            << longLine << at << 4096 << QAccessible::LineBoundary << Answer{longLine.left(4097), 0, 4097};
        QTest::newRow("long line: next piece")
            << longLine << after << 0 << QAccessible::LineBoundary << Answer{longLine.mid(4097, 4095), 4097, 8192};
        QTest::newRow("long line: word in a run")
            << longLine << at << 9000 << QAccessible::WordBoundary << Answer{longLine.mid(8704), 8704, 9097};
    }

    void unitsAtBeforeAndAfter()
    {
        QFETCH(QString, text);
        QFETCH(Query, query);
        QFETCH(int, offset);
        QFETCH(QAccessible::TextBoundaryType, type);
        QFETCH(Answer, expected);
        QCOMPARE(Ask(text, query, offset, type), expected);
    }

    // A note that starts in Japanese once made the toolkit's answer loop for good.
    void japaneseAtTheStartAnswers()
    {
        const QString note = QStringLiteral("あいう\r\n今日は晴れ\r\n");
        const Answer word = Ask(note, &QAccessibleTextInterface::textAtOffset, 0, QAccessible::WordBoundary);
        QCOMPARE(word.start, 0);
        QVERIFY(word.end > 0 && word.end <= 3);
        QCOMPARE(word.text, note.left(word.end));
    }

    // Every unit of every kind holds its offset, its neighbours touch it, and its text is what
    // it covers: over texts with clusters, breaks of each kind and a long line.
    void unitsTileTheText()
    {
        const QString texts[] = {QStringLiteral("あいう\r\n今日は晴れ\r\n"), QStringLiteral("a👍🏽 b\r\r\n\nc. D"),
                                 QStringLiteral("x") + kLongLine.left(4200) + QStringLiteral("\n")};
        for (const QString& text : texts) {
            QAccessibleTextInterface* reader = Reader(text);
            for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                              QAccessible::LineBoundary}) {
                for (int offset = 0; offset <= text.size(); offset += text.size() > 100 ? 97 : 1) {
                    int start = -1, end = -1;
                    const QString unit = reader->textAtOffset(offset, type, &start, &end);
                    QCOMPARE(unit, text.mid(start, end - start));
                    QVERIFY2((start <= offset && offset < end) || (offset == text.size() && end == offset),
                             qPrintable(QStringLiteral("%1 at %2: %3-%4").arg(type).arg(offset).arg(start).arg(end)));
                    int afterStart = -1, afterEnd = -1;
                    reader->textAfterOffset(offset, type, &afterStart, &afterEnd);
                    QCOMPARE(afterStart, end);
                    if (start > 0) {
                        int beforeStart = -1, beforeEnd = -1;
                        reader->textBeforeOffset(offset, type, &beforeStart, &beforeEnd);
                        QCOMPARE(beforeEnd, start);
                    }
                }
            }
        }
    }

    // A reader reads a run of attributes up to its end: the run holds the offset.
    void attributeRunHoldsTheOffset()
    {
        QAccessibleTextInterface* reader = Reader(QStringLiteral("Note あいう\r\nx"));
        for (const auto& [offset, runStart, runEnd] :
             {std::tuple{7, 0, 10}, std::tuple{0, 0, 10}, std::tuple{10, 10, 11}, std::tuple{11, 10, 11}}) {
            int start = -1, end = -1;
            QCOMPARE(reader->attributes(offset, &start, &end), QString());
            QCOMPARE(start, runStart);
            QCOMPARE(end, runEnd);
        }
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
        QCOMPARE(text->textAtOffset(15, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("second words here\n"));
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
};

QTEST_MAIN(TestReader)
#include "tst_reader.moc"
