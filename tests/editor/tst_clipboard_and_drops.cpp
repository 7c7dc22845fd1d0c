#include "EditorTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

class TestClipboardAndDrops : public QObject {
    Q_OBJECT
private slots:
    // Pasted and dropped text takes the text's first break, CR LF when it has none: a note of
    // mixed breaks would count and save them unlike each other. Set texts keep theirs.
    void pastedAndDroppedTextTakesTheTextsLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result"); // of inserting "1\n2\r3\r\n4\n" at the end, paste or drop
        QTest::newRow("no break") << QStringLiteral("a") << QStringLiteral("a1\r\n2\r\n3\r\n4\r\n");
        QTest::newRow("CR LF") << QStringLiteral("a\r\n") << QStringLiteral("a\r\n1\r\n2\r\n3\r\n4\r\n");
        QTest::newRow("LF first") << QStringLiteral("a\nb\r\n") << QStringLiteral("a\nb\r\n1\n2\n3\n4\n");
        QTest::newRow("CR") << QStringLiteral("a\r") << QStringLiteral("a\r1\r2\r3\r4\r");
    }

    void pastedAndDroppedTextTakesTheTextsLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        const QString inserted = QStringLiteral("1\n2\r3\r\n4\n");
        for (const bool drop : {false, true}) {
            ShownEditor w;
            TextEditor* edit = w.edit();
            edit->setText(text);
            QCOMPARE(edit->text(), text);
            Key(edit, Qt::Key_End, Qt::ControlModifier);
            if (drop) {
                QMimeData data;
                data.setText(inserted);
                // Dropped on the empty space below the text: it goes in at the end.
                Drop(edit, &data);
            } else {
                QGuiApplication::clipboard()->setText(inserted);
                edit->paste();
            }
            QCOMPARE(edit->text(), result);
        }
    }

    void aDropOfOneLocalFileIsHandedOnAndOtherUrlsAreIgnored()
    {
        ShownEditor w;
        TextEditor* edit = w.edit();
        edit->setText(QStringLiteral("text"));
        QSignalSpy dropped(edit, &TextEditor::fileDropped);
        QSignalSpy changed(edit, &TextEditor::changed);

        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/note.enc"))});
        one.setText(QStringLiteral("file:///tmp/note.enc"));
        Drop(edit, &one);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("/tmp/note.enc"));

        QMimeData two;
        two.setUrls(
            {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
        Drop(edit, &two);
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
        Drop(edit, &remote);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("text"));
        QCOMPARE(changed.count(), 0);

        QMimeData plain;
        plain.setText(QStringLiteral("+"));
        Drop(edit, &plain);
        QCOMPARE(edit->text().size(), 5);
        QVERIFY(edit->text().contains(u'+'));
        QCOMPARE(changed.count(), 1);
    }

    void copiesOfASecretTextAskForNoHistory()
    {
        ShownEditor field;
        TextEditor& edit = *field.edit();
        edit.setText(QStringLiteral("secret note"));
        edit.setSelection(0, 6);
        Key(&edit, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(kSecretHint));
        edit.setCopiesSecret(true);
        Key(&edit, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kSecretHint), QByteArray("secret"));
        edit.setSelection(7, 11);
        Key(&edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("note"));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(kSecretHint), QByteArray("secret"));
        edit.setCopiesSecret(false);
        edit.setSelection(0, 6);
        Key(&edit, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasFormat(kSecretHint));
    }

    // Runs on a display whose drags run (X11); the offscreen platform ends every drag at once.
    void aMoveByDragAndDropIsOneEditOneChange()
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("drags do not run on this platform (run under X11)");
        ShownEditor shown;
        TextEditor& edit = *shown.edit();
        edit.setText(QStringLiteral("one two three"));
        edit.setSelection(4, 8);
        QVERIFY(QTest::qWaitForWindowExposed(edit.window()));
        QSignalSpy changed(&edit, &TextEditor::changed);
        QWidget* view = edit.viewport();
        const QPoint from = CharacterCentre(edit, 5);
        const QPoint to = CharacterCentre(edit, 13) + QPoint(10, 0);
        // The drag runs its own loop: the pointer moves and lets go from within it.
        QTimer::singleShot(100, view, [view, to] { QTest::mouseMove(view, to - QPoint(20, 0)); });
        QTimer::singleShot(200, view, [view, to] { QTest::mouseMove(view, to); });
        QTimer::singleShot(300, view, [view, to] { QTest::mouseRelease(view, Qt::LeftButton, {}, to); });
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, from + QPoint(QApplication::startDragDistance() + 5, 0));
        QTRY_COMPARE(edit.text(), QStringLiteral("one threetwo "));
        QCOMPARE(changed.count(), 1);
        edit.undo();
        QCOMPARE(edit.text(), QStringLiteral("one two three"));
        QCOMPARE(changed.count(), 2);
        edit.redo();
        QCOMPARE(edit.text(), QStringLiteral("one threetwo "));
    }
};

QTEST_MAIN(TestClipboardAndDrops)
#include "tst_clipboard_and_drops.moc"
