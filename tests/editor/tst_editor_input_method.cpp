#include "EditorTesting.h"

#include <QInputMethodEvent>
#include <QTest>

class TestEditorInputMethod : public QObject {
    Q_OBJECT
private slots:
    void aReadingLandedByAClickIsNotInsertedAgain()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("abc def"));
        edit.setSelection(3, 3);
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        // A click elsewhere asks the input method to land the reading: the client commits its
        // copy, and after the reset the engine commits the same again.
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, CharacterCentre(edit, 6));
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
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("abc def"));
        edit.setSelection(3, 3);
        SendInputMethod(&edit, QStringLiteral("かな"), QString());
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, CharacterCentre(edit, 6));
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
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("今日は日本語で"));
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
