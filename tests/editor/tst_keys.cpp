#include "EditorTesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void bothRedoKeysRedoEvenWhereTheWindowBindsThem()
    {
        ShownEditor field;
        // A window's shortcut on the same keys does not take them from the field.
        QShortcut windowRedo(QKeySequence(Qt::CTRL | Qt::Key_Y), field.edit());
        QSignalSpy stolen(&windowRedo, &QShortcut::activated);
        QTest::keyClicks(field.edit(), QStringLiteral("abc"));
        for (const QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
            Key(field.edit(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(field.edit()->text(), QString());
            Key(field.edit(), redo.key(), redo.keyboardModifiers());
            QCOMPARE(field.edit()->text(), QStringLiteral("abc"));
        }
        QCOMPARE(stolen.count(), 0);
    }

    void backspaceTakesOneCodePointButSymbolsWhole_data()
    {
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("left");
        QTest::newRow("acute accent") << QStringLiteral("e\u0301") << QStringLiteral("e");
        QTest::newRow("two marks") << QStringLiteral("e\u0323\u0302") << QStringLiteral("e\u0323");
        QTest::newRow("voiced mark on kana") << QStringLiteral("か\u3099") << QStringLiteral("か");
        QTest::newRow("mark outside the BMP") << QStringLiteral("a\U0001D165") << QStringLiteral("a");
        QTest::newRow("Devanagari conjunct") << QStringLiteral("स्त") << QStringLiteral("स्");
        QTest::newRow("Devanagari vowel sign") << QStringLiteral("कि") << QStringLiteral("क");
        QTest::newRow("conjoining jamo") << QStringLiteral("\u1100\u1161\u11A8") << QStringLiteral("\u1100\u1161");
        QTest::newRow("Thai tone mark") << QStringLiteral("ก\u0E49") << QStringLiteral("ก");
        QTest::newRow("emoji presentation") << QStringLiteral("❤\uFE0F") << QString();
        QTest::newRow("text presentation") << QStringLiteral("☺\uFE0E") << QString();
        QTest::newRow("ideographic variation") << QStringLiteral("葛\U000E0100") << QString();
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E3") << QString();
        QTest::newRow("keycap without selector") << QStringLiteral("#\u20E3") << QString();
        QTest::newRow("flag") << QStringLiteral("🇯🇵") << QString();
        QTest::newRow("subdivision flag")
            << QStringLiteral("🏴\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F") << QString();
        QTest::newRow("skin tone") << QStringLiteral("👍🏽") << QString();
        QTest::newRow("family") << QStringLiteral("👨‍👩‍👧") << QString();
        QTest::newRow("CR LF") << QStringLiteral("\r\n") << QString();
    }

    void backspaceTakesOneCodePointButSymbolsWhole()
    {
        QFETCH(QString, cluster);
        QFETCH(QString, left);
        const QString text = QStringLiteral("x") + cluster + QStringLiteral("y");
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(text);
        edit.setSelection(1 + cluster.size(), 1 + cluster.size());
        Key(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("x") + left + QStringLiteral("y"));
        QCOMPARE(edit.caret(), 1 + left.size());
        // Delete takes the whole cluster.
        edit.setText(text);
        edit.setSelection(1, 1);
        Key(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("xy"));
    }

    void ctrlKDeletesToTheLineEnd()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("one two\r\nthree\r\n"));
        edit.setSelection(3, 3);
        Key(&edit, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("one\r\nthree\r\n"));
        // At the line's end the break goes.
        Key(&edit, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("onethree\r\n"));
        Key(&edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("one\r\nthree\r\n"));
        // On the last, empty line there is nothing to take.
        edit.setSelection(edit.textLength(), edit.textLength());
        Key(&edit, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("one\r\nthree\r\n"));
    }

    void arrowsGoTheWayALineRuns_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("rightGoes");
        QTest::newRow("left to right") << QStringLiteral("abcdef") << 1;
        QTest::newRow("right to left") << QStringLiteral("שלום עולם") << -1;
        QTest::newRow("right to left after digits") << QStringLiteral("12 שלום abc") << -1;
        QTest::newRow("Arabic") << QStringLiteral("مرحبا بالعالم") << -1;
    }

    void arrowsGoTheWayALineRuns()
    {
        QFETCH(QString, line);
        QFETCH(int, rightGoes);
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("first\n") + line);
        const int start = 6 + 4;
        edit.setSelection(start, start);
        const int xBefore = edit.characterRect(edit.caret()).x();
        Key(&edit, Qt::Key_Right);
        QCOMPARE(edit.caret(), start + rightGoes);
        // Right moves the caret to the right on screen.
        QVERIFY(edit.characterRect(edit.caret()).x() > xBefore);
        Key(&edit, Qt::Key_Left);
        Key(&edit, Qt::Key_Left);
        QCOMPARE(edit.caret(), start - rightGoes);
        Key(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit.anchor(), start - rightGoes);
        QCOMPARE(edit.caret(), start);
    }

    // Runs on a display with a selection clipboard (X11); the offscreen platform has none.
    void aKeyboardSelectionIsOfferedAsPrimaryWhenItSettles()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection())
            QSKIP("no selection clipboard on this platform (run under X11)");
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("alpha beta"));
        clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
        edit.setSelection(0, 0);
        // While the key is held (presses without a release), nothing is offered per press.
        QTest::keyPress(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyPress(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("before"));
        QTest::keyRelease(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("al"));
        // Without a release it is offered after a pause.
        QTest::keyPress(&edit, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("al"));
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha beta"));
        edit.setSelection(0, 0);
        clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
        edit.setCopiesSecret(true);
        Key(&edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("alpha beta"));
        QCOMPARE(clipboard->mimeData(QClipboard::Selection)->data(kSecretHint), QByteArray("secret"));
        QVERIFY(clipboard->text() != QStringLiteral("alpha beta"));
    }

    void keysMoveAndSelectAsInTheToolkitsFields()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1 word\r\n").arg(i, 2, 10, QChar(u'0'));
        edit->setText(text);
        const int lineLength = 14; // "line 00 word" and CR LF
        edit->setSelection(3, 3);
        Key(edit, Qt::Key_Down);
        QCOMPARE(edit->caret(), lineLength + 3);
        Key(edit, Qt::Key_End);
        QCOMPARE(edit->caret(), lineLength + 12);
        Key(edit, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), lineLength);
        QCOMPARE(edit->selectionEnd(), lineLength + 12);
        Key(edit, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(edit->caret(), lineLength + 5);
        Key(edit, Qt::Key_PageDown);
        QVERIFY(edit->caret() > 3 * lineLength);
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        Key(edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(edit->caret(), text.size());
        QCOMPARE(edit->verticalScrollBar()->value(), edit->verticalScrollBar()->maximum());
        Key(edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), 0);
        QCOMPARE(edit->selectionEnd(), text.size());
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
        // Up on the first line and Down on the last go to the ends of the text.
        edit->setSelection(3, 3);
        Key(edit, Qt::Key_Up);
        QCOMPARE(edit->caret(), 0);
        edit->setText(QStringLiteral("ab\r\ncd"));
        edit->setSelection(5, 5);
        Key(edit, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(edit->selectionStart(), 5);
        QCOMPARE(edit->selectionEnd(), 6);
        Key(edit, Qt::Key_Escape);
    }
};

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
