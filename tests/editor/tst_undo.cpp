#include "EditorTesting.h"

#include <QSignalSpy>
#include <QTest>

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoWalkTheHistory()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        TypeText(edit, QStringLiteral("abc"));
        Key(edit, Qt::Key_Left);
        TypeText(edit, QStringLiteral("X"));
        QCOMPARE(edit->text(), QStringLiteral("abXc"));
        // Typing in one go is one step; moving the caret starts the next.
        Key(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        Key(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        Key(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        Key(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("abXc"));
        QCOMPARE(edit->caret(), 3);

        // New text comes without the old history.
        QSignalSpy spy(edit, &TextEditor::changed);
        edit->setText(QStringLiteral("fresh"));
        edit->undo();
        QCOMPARE(edit->text(), QStringLiteral("fresh"));
        QCOMPARE(spy.count(), 0);
    }

    void aRunOfBackspacesOrDeletesUndoesInOneStep()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("hello world"));
        edit.setSelection(11, 11);
        for (int i = 0; i < 5; ++i)
            Key(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("hello "));
        Key(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("hello world"));
        QCOMPARE(edit.caret(), 11);
        Key(&edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("hello "));

        edit.setText(QStringLiteral("hello world"));
        edit.setSelection(0, 0);
        for (int i = 0; i < 6; ++i)
            Key(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("world"));
        Key(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("hello world"));
        QVERIFY(!edit.buffer().CanUndo());

        // Typing, a run of Backspaces, a caret move and Backspaces again: each its own step;
        // a Delete after Backspaces is a new run too.
        edit.setText(QStringLiteral("ab"));
        edit.setSelection(2, 2);
        QTest::keyClicks(&edit, QStringLiteral("xyz"));
        Key(&edit, Qt::Key_Backspace);
        Key(&edit, Qt::Key_Backspace);
        Key(&edit, Qt::Key_Left);
        Key(&edit, Qt::Key_Backspace);
        Key(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("a"));
        const QStringList steps = {QStringLiteral("ax"), QStringLiteral("abx"), QStringLiteral("abxyz"),
                                   QStringLiteral("ab")};
        for (const QString& text : steps) {
            Key(&edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit.text(), text);
        }
    }

    // Each commit of an input method is a step of its own; typed letters after one are the next.
    void eachInputMethodCommitIsAStep()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        for (const QString& word : {QStringLiteral("日本語"), QStringLiteral("です"), QStringLiteral("漢字")}) {
            SendInputMethod(&edit, QStringLiteral("よみ"), QString());
            SendInputMethod(&edit, QString(), word);
        }
        TypeText(&edit, QStringLiteral("ab"));
        QCOMPARE(edit.text(), QStringLiteral("日本語です漢字ab"));
        for (const QString& text :
             {QStringLiteral("日本語です漢字"), QStringLiteral("日本語です"), QStringLiteral("日本語"), QString()}) {
            Key(&edit, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(edit.text(), text);
        }
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
