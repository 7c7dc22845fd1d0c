#include "ShownEditor.h"

#include <QInputMethodEvent>
#include <QTest>

namespace {

// An input-method event as the input context sends it: a reading with its caret at the end,
// and a commit that may replace units around the caret.
void SendInputMethod(QWidget* widget, const QString& preedit, const QString& commit, int replaceFrom = 0,
                     int replaceLength = 0)
{
    QList<QInputMethodEvent::Attribute> attributes;
    attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestEditorInputMethod : public QObject {
    Q_OBJECT
private slots:
    void aReadingLandedByAClickIsNotInsertedAgain()
    {
        ShownEditor field(QStringLiteral("abc def"));
        TextEditor& edit = field.edit;
        edit.setSelection(3, 3);
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        // A click elsewhere asks the input method to land the reading: the client commits its
        // copy, and after the reset the engine commits the same again.
        QTest::mouseClick(field.view(), Qt::LeftButton, {}, field.at(6));
        SendInputMethod(&edit, QString(), QStringLiteral("にほんご"));
        SendInputMethod(&edit, QString(), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("にほんご"));
        QCOMPARE(edit.text().count(QStringLiteral("にほんご")), 1);
        QCOMPARE(edit.textLength(), 11);

        // Readings typed after it land as usual, the same one too, and once confirmed with
        // Enter a reading may come straight again (no click asked for it).
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("にほんご"));
        SendInputMethod(&edit, QString(), QStringLiteral("にほんご"));
        QCOMPARE(edit.text().count(QStringLiteral("にほんご")), 3);
    }

    void aReadingAClickAskedForLandsWhenOnlyTheEngineCommitsIt()
    {
        ShownEditor field(QStringLiteral("abc def"));
        TextEditor& edit = field.edit;
        edit.setSelection(3, 3);
        SendInputMethod(&edit, QStringLiteral("かな"), QString());
        QTest::mouseClick(field.view(), Qt::LeftButton, {}, field.at(6));
        // The reading is taken down first, then committed once.
        SendInputMethod(&edit, QString(), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("かな"));
        QCOMPARE(edit.text().count(QStringLiteral("かな")), 1);
        // A different commit after it is no repeat either.
        SendInputMethod(&edit, QString(), QStringLiteral("か"));
        QCOMPARE(edit.textLength(), 10);
    }

    void aReadingOverASelectionTakesItsPlace()
    {
        ShownEditor field(QStringLiteral("今日は日本語で"));
        TextEditor& edit = field.edit;
        // Reconversion: the input method reads the selection and shows its reading instead.
        edit.setSelection(6, 3);
        QCOMPARE(edit.inputMethodQuery(Qt::ImCurrentSelection).toString(), QStringLiteral("日本語"));
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        QCOMPARE(edit.text(), QStringLiteral("今日はで"));
        QCOMPARE(edit.caret(), 3);
        SendInputMethod(&edit, QStringLiteral("二本後"), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("二本後"));
        QCOMPARE(edit.text(), QStringLiteral("今日は二本後で"));
        // One undo step brings the original back.
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("今日は日本語で"));

        // Cancelled, the input method commits the original back: the text is as it was.
        edit.setSelection(3, 6);
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("日本語"));
        QCOMPARE(edit.text(), QStringLiteral("今日は日本語で"));
    }
};

QTEST_MAIN(TestEditorInputMethod)
#include "tst_editor_input_method.moc"
