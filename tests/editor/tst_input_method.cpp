#include "EditorTesting.h"

#include "editor/view/InputContextCaret.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScreen>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

class TestInputMethod : public QObject {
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

    // Fcitx 5 lands nothing when asked to: a click lands the reading where it is shown, then
    // moves the caret; the engine's copy of it, if it comes, is dropped, and the next reading
    // starts at the click.
    void aClickLandsTheReadingWhereItIsBeforeTheCaretMoves()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("abcdefgh"));
        edit.setSelection(4, 4);
        SendInputMethod(&edit, QStringLiteral("あいう"), QString());
        const QPoint pastTheEnd = CharacterCentre(edit, 8) + QPoint(20, 0);
        QSignalSpy changed(&edit, &TextEditor::changed);
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, pastTheEnd);
        QCOMPARE(edit.text(), QStringLiteral("abcdあいうefgh"));
        QCOMPARE(edit.caret(), 11);
        QCOMPARE(changed.count(), 1);
        SendInputMethod(&edit, QString(), QStringLiteral("あいう"));
        SendInputMethod(&edit, QStringLiteral("ねこ"), QString());
        SendInputMethod(&edit, QString(), QStringLiteral("猫"));
        QCOMPARE(edit.text(), QStringLiteral("abcdあいうefgh猫"));
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("abcdあいうefgh"));

        // So does a drop of text, which lands after the line's end.
        edit.setSelection(4, 4);
        SendInputMethod(&edit, QStringLiteral("そら"), QString());
        QMimeData dropped;
        dropped.setText(QStringLiteral("+"));
        Drop(&edit, &dropped);
        QCOMPARE(edit.text(), QStringLiteral("abcdそらあいうefgh+"));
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

    // From the reading's start to its commit, one undo step and one change notice; none when
    // the same text lands (a reconversion confirmed unchanged, or cancelled).
    void aReadingOverASelectionIsOneEditOrNone_data()
    {
        QTest::addColumn<QString>("landed");
        QTest::addColumn<int>("changes");
        QTest::newRow("converted") << QStringLiteral("二本後") << 1;
        QTest::newRow("confirmed unchanged") << QStringLiteral("日本語") << 0;
    }

    void aReadingOverASelectionIsOneEditOrNone()
    {
        QFETCH(QString, landed);
        QFETCH(int, changes);
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("今日は日本語で"));
        TypeText(&edit, QStringLiteral("#"));
        QSignalSpy changed(&edit, &TextEditor::changed);
        edit.setSelection(4, 7);
        SendInputMethod(&edit, QStringLiteral("にほんご"), QString());
        SendInputMethod(&edit, landed, QString());
        QCOMPARE(changed.count(), 0);
        SendInputMethod(&edit, QString(), landed);
        QCOMPARE(edit.text(), QStringLiteral("#今日は") + landed + QStringLiteral("で"));
        QCOMPARE(changed.count(), changes);
        // The first undo goes back to before the reading when it changed something, else
        // straight to before the typing.
        edit.undo();
        QCOMPARE(edit.text(), changes ? QStringLiteral("#今日は日本語で") : QStringLiteral("今日は日本語で"));
    }

    // IBus reconverts by taking the selection away, then shows its reading; cancelled, it
    // commits the same text back, with the reading taken down in the same event or after it.
    void aReconversionTheInputMethodTakesTextForIsOneEditOrNone_data()
    {
        QTest::addColumn<QString>("landed");
        QTest::addColumn<bool>("readingGoesAfterTheCommit");
        QTest::newRow("cancelled") << QStringLiteral("今日は晴れ") << false;
        QTest::newRow("cancelled, reading taken down after") << QStringLiteral("今日は晴れ") << true;
        QTest::newRow("converted") << QStringLiteral("今日は雨") << false;
    }

    void aReconversionTheInputMethodTakesTextForIsOneEditOrNone()
    {
        QFETCH(QString, landed);
        QFETCH(bool, readingGoesAfterTheCommit);
        ShownEditor field;
        TextEditor& edit = *field.edit();
        const QString note = QStringLiteral("あいう\r\n今日は晴れ\r\n");
        edit.setText(note);
        edit.setSelection(5, 10);
        QSignalSpy changed(&edit, &TextEditor::changed);
        SendInputMethod(&edit, QString(), QString(), -5, 5);
        SendInputMethod(&edit, QStringLiteral("きょうははれ"), QString());
        SendInputMethod(&edit, QStringLiteral("今日は晴れ"), QString());
        QCOMPARE(changed.count(), 0);
        if (readingGoesAfterTheCommit) {
            QInputMethodEvent commitOnly;
            commitOnly.setCommitString(landed);
            QApplication::sendEvent(&edit, &commitOnly);
        }
        SendInputMethod(&edit, QString(), readingGoesAfterTheCommit ? QString() : landed);
        QCOMPARE(edit.text(), QString(note).replace(QStringLiteral("今日は晴れ"), landed));
        const bool same = landed == QStringLiteral("今日は晴れ");
        QCOMPARE(changed.count(), same ? 0 : 1);
        QCOMPARE(edit.buffer().CanUndo(), !same);
        edit.undo();
        QCOMPARE(edit.text(), note);
    }

    // Text taken for a reading that does not come is an edit as soon as anything else happens.
    void textTakenForAReadingThatNeverComesIsAnEdit()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("abcdef"));
        edit.setSelection(6, 6);
        QSignalSpy changed(&edit, &TextEditor::changed);
        SendInputMethod(&edit, QString(), QString(), -2, 2);
        TypeText(&edit, QStringLiteral("x"));
        QCOMPARE(edit.text(), QStringLiteral("abcdx"));
        QCOMPARE(changed.count(), 2);
        SendInputMethod(&edit, QString(), QString(), -1, 1);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(&edit, &focusOut);
        QCOMPARE(changed.count(), 3);
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("abcdx"));
    }

    void inputMethodEventsThatChangeNothingAreNoEdit()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("abc"));
        edit->setSelection(3, 3);
        QSignalSpy spy(edit, &TextEditor::changed);
        SendInputMethod(edit, QString(), QString());
        SendInputMethod(edit, QStringLiteral("に"), QString());
        SendInputMethod(edit, QString(), QString());
        // The input method puts back the unit it replaces: the text is as it was.
        SendInputMethod(edit, QString(), QStringLiteral("c"), -1, 1);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QCOMPARE(spy.count(), 0);
        SendInputMethod(edit, QString(), QStringLiteral("C"), -1, 1);
        QCOMPARE(edit->text(), QStringLiteral("abC"));
        QCOMPARE(spy.count(), 1);
    }

    // The caret the input method is told of is where it is drawn, except where IBus is handed
    // the toolkit's scaled coordinates for the screen's pixels (a run on a screen scaled by 2
    // says so in EXPECTED_CARET_SCALE): there it is given so that IBus gets the screen's pixels.
    void theInputMethodIsToldWhereTheCaretIs()
    {
        QCOMPARE(view::InScreenPixels(QRect(2000, 100, 1, 20), QPoint(1920, 0), 2), QRect(2080, 200, 2, 40));
        QCOMPARE(view::InScreenPixels(QRect(30, 40, 1, 20), QPoint(0, 0), 1), QRect(30, 40, 1, 20));

        ShownEditor field;
        TextEditor& edit = *field.edit();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setText(QStringLiteral("abc\r\ndef"));
        edit.setSelection(6, 6);
        const QRect caret = edit.characterRect(6);
        const QRect told = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const qreal scale = qEnvironmentVariableIsSet("EXPECTED_CARET_SCALE")
            ? qEnvironmentVariable("EXPECTED_CARET_SCALE").toDouble()
            : 1;
        const QRect global(edit.mapToGlobal(caret.topLeft()), caret.size());
        QCOMPARE(QRect(edit.mapToGlobal(told.topLeft()), told.size()),
                 view::InScreenPixels(global, edit.screen()->geometry().topLeft(), scale));
    }

    void theInputMethodSeesAStretchAroundTheCaret()
    {
        TextEditor edit;
        const QString line = QString(100'000, QChar(u'あ'));
        edit.setText(QStringLiteral("first\r\n") + line);
        edit.setSelection(7 + 50'000, 7 + 50'010);
        const QString surrounding = edit.inputMethodQuery(Qt::ImSurroundingText).toString();
        QVERIFY(surrounding.size() <= 1001 && surrounding.size() >= 100);
        const int cursor = edit.inputMethodQuery(Qt::ImCursorPosition).toInt();
        const int anchor = edit.inputMethodQuery(Qt::ImAnchorPosition).toInt();
        QCOMPARE(cursor - anchor, 10);
        QCOMPARE(edit.inputMethodQuery(Qt::ImAbsolutePosition).toLongLong(), 7 + 50'010);
        QCOMPARE(edit.inputMethodQuery(Qt::ImCurrentSelection).toString(), QString(10, QChar(u'あ')));
        QVERIFY(edit.inputMethodQuery(Qt::ImEnabled).toBool());
    }
};

QTEST_MAIN(TestInputMethod)
#include "tst_input_method.moc"
