#include "GuiTesting.h"

#include "platform/Application.h"
#include "platform/MultiLineEdit.h"
#include "res/resource.h"

#include <QClipboard>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

namespace {

QString Count(int n)
{
    return QStringLiteral("文字数：%1文字").arg(n);
}

} // namespace

class TestEditField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitPlatform(); }

    void typingCountsUtf16UnitsAndMarksTheDocument()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("ab"));
        QTest::keyClick(w.edit(), Qt::Key_Return);
        TypeText(w.edit(), QStringLiteral("c"));
        QCOMPARE(w.edit()->GetText(), QStringLiteral("ab\r\nc"));
        QCOMPARE(w.countLabel(), Count(5));
        QVERIFY(w.dlg.m_bModified);

        // Japanese through the input method, and one emoji as a surrogate pair.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        QApplication::sendEvent(w.edit(), &commit);
        TypeText(w.edit(), QStringLiteral("😀"));
        QCOMPARE(w.edit()->GetText(), QStringLiteral("ab\r\nc日本語😀"));
        QCOMPARE(w.countLabel(), Count(10));
        // Shift+Enter starts a line like Enter, never a U+2028.
        QTest::keyClick(w.edit(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.edit()->GetText(), QStringLiteral("ab\r\nc日本語😀\r\n"));
    }

    void editCommandsGoThroughTheChangeNotification()
    {
        MainWindow w;
        w.edit()->SetText(QStringLiteral("hello world"));
        w.dlg.UpdateCharCount();
        QApplication::clipboard()->clear();

        w.edit()->SetSel(0, 5);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_COPY);
        QVERIFY(!w.dlg.m_bModified);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));

        w.edit()->SetSel(5, 11);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_CUT);
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        w.dlg.m_bModified = false;
        w.edit()->SetSel(0, 1);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_PASTE);
        QCOMPARE(w.edit()->GetText(), QStringLiteral(" worldello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(10));

        w.dlg.m_bModified = false;
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_UNDO);
        QCOMPARE(w.edit()->GetText(), QStringLiteral("hello"));
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(w.countLabel(), Count(5));

        // Nothing to cut: no change, no notification.
        w.dlg.m_bModified = false;
        w.edit()->SetSel(2, 2);
        w.dlg.OnCommand(BN_CLICKED, ID_EDIT_CUT);
        QVERIFY(!w.dlg.m_bModified);
    }

    void wholeTextReplacementRaisesNoNotification()
    {
        MainWindow w;
        QSignalSpy spy(w.edit(), &CMultiLineEdit::changed);
        w.edit()->SetText(QStringLiteral("line\r\nline"));
        w.dlg.SetDlgItemText(IDC_EDIT_TEXT, QString());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!w.dlg.m_bModified);
        // A font change is not an edit either.
        w.edit()->setFont(QFont(QStringLiteral("IPAPGothic"), 20));
        QCOMPARE(spy.count(), 0);
    }

    void longLineScrollsSidewaysAtEveryWidth()
    {
        MainWindow w;
        CMultiLineEdit* edit = w.edit();
        edit->SetText(QString(300, QChar(u'あ')) + QStringLiteral("\r\nshort"));
        const QTextBlock longLine = edit->document()->firstBlock();
        // Narrower than the line, much wider, then narrow again.
        for (int width : {200, 4000, 120}) {
            edit->resize(width, 150);
            edit->viewport()->repaint();
            QCOMPARE(longLine.layout()->lineCount(), 1);
            const int lineWidth = qCeil(longLine.layout()->lineAt(0).naturalTextWidth());
            const int viewWidth = edit->viewport()->width();
            QCOMPARE(edit->horizontalScrollBar()->pageStep(), viewWidth);
            QVERIFY(edit->horizontalScrollBar()->maximum() + viewWidth >= lineWidth);
            QCOMPARE(edit->horizontalScrollBar()->maximum() == 0, viewWidth > lineWidth + 2 * edit->document()->documentMargin());
        }
    }

    void textComesBackWithItsOwnLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n\r\nc\r\n");
        QTest::newRow("LF") << QStringLiteral("a\nb\n\nc\n");
        QTest::newRow("CR") << QStringLiteral("a\rb\r\rc\r");
        QTest::newRow("no break") << QStringLiteral("abc");
        QTest::newRow("U+0000, NBSP, U+2028, tab") << QString::fromUtf16(u"a\0b\u00A0c\u2028d\te", 9);
        QTest::newRow("empty") << QString();
    }

    void textComesBackWithItsOwnLineBreaks()
    {
        QFETCH(QString, text);
        CMultiLineEdit edit;
        edit.SetText(text);
        QCOMPARE(edit.GetText(), text);
        QCOMPARE(edit.GetTextLength(), text.size());

        // Enter inserts the text's own break.
        edit.moveCursor(QTextCursor::End);
        QTest::keyClick(&edit, Qt::Key_Return);
        const QString expectedBreak = text.contains(u'\n') && !text.contains(u'\r') ? QStringLiteral("\n")
                                    : text.contains(u'\r') && !text.contains(u'\n') ? QStringLiteral("\r")
                                                                                   : QStringLiteral("\r\n");
        QCOMPARE(edit.GetText(), text + expectedBreak);
    }

    void countStaysEqualToARecountThroughRandomEdits()
    {
        for (const QString& start : {QStringLiteral("x\r\ny"), QStringLiteral("x\ny"), QStringLiteral("x\ry")}) {
            MainWindow w;
            w.edit()->SetText(start);
            QRandomGenerator random(42);
            const QStringList pieces = {QStringLiteral("a"), QStringLiteral("日本"), QStringLiteral("😀"),
                                        QStringLiteral("p\r\nq"), QStringLiteral("\n"), QStringLiteral("\r")};
            for (int step = 0; step < 300; ++step) {
                const int a = random.bounded(w.edit()->document()->characterCount());
                const int b = random.bounded(w.edit()->document()->characterCount());
                w.edit()->SetSel(std::min(a, b), std::max(a, b));
                switch (random.bounded(6)) {
                case 0: w.dlg.OnEditCut(); break;
                case 1: w.dlg.OnEditCopy(); break;
                case 2: w.dlg.OnEditPaste(); break;
                case 3: w.dlg.OnEditUndo(); break;
                case 4: QTest::keyClick(w.edit(), Qt::Key_Return); break;
                default: w.edit()->insertPlainText(pieces[random.bounded(pieces.size())]); break;
                }
                QCOMPARE(w.edit()->GetTextLength(), w.edit()->GetText().size());
                QCOMPARE(w.countLabel(), Count(w.edit()->GetText().size()));
            }
        }
    }
};

QTEST_MAIN(TestEditField)
#include "tst_edit_field.moc"
