#include "GuiTesting.h"
#include "ModalScript.h"

#include "ContainerSealing.h"
#include "crypto/EarlierContainer.h"
#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kUntitled = QStringLiteral("Sorikai 暗号化できるメモ帳");
const QString kPassword = QStringLiteral("パスワード");

QByteArray ToQByteArray(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray Earlier(const QByteArray& plaintext, const QString& password = kPassword)
{
    const QByteArray pw = password.toUtf8();
    return ToQByteArray(SealEarlierBytes(
        {reinterpret_cast<const std::uint8_t*>(plaintext.data()), static_cast<std::size_t>(plaintext.size())},
        {reinterpret_cast<const std::uint8_t*>(pw.data()), static_cast<std::size_t>(pw.size())},
        kEarlierKeyIterations));
}

QByteArray Note(const QString& text, const QString& password = kPassword)
{
    return NoteBytes(text, password);
}

// The window set up with a start-up path, as the application does, without entering its loop.
struct StartedWindow {
    explicit StartedWindow(const QString& path)
    {
        dlg.m_strStartupPath = path;
        dlg.Create();
    }
    TextEditor* edit() const { return dlg.EditField(); }
    CSorikaiDlg dlg;
};

} // namespace

class TestStartupOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        QDir::setCurrent(m_tmp->path());
    }

    void opensByExtension_data()
    {
        QTest::addColumn<QString>("path");      // relative to the current folder
        QTest::addColumn<QByteArray>("bytes");  // written to path unless it is "missing"
        QTest::addColumn<QStringList>("steps"); // "pw:<password>", "cancel", "ok"
        QTest::addColumn<QString>("message");   // the last message shown, or empty
        QTest::addColumn<QString>("text");      // loaded text, or "-" for nothing loaded

        const QByteArray bom("\xEF\xBB\xBF");
        const QString pw = QStringLiteral("pw:") + kPassword;
        const QString encOpen = QStringLiteral("暗号化ファイルを開けませんでした。");
        const QString decrypt = QStringLiteral("復号に失敗しました。\nパスワードが正しいか確認してください。");
        const QString earlierDecrypt = QStringLiteral(
            "復号できませんでした。\n\nパスワードが間違っているか、ファイルが壊れている可能性があります。");
        const QByteArray missing("missing");
        const QByteArray good = Earlier(QByteArray("古い\r\nメモ"));

        QTest::newRow("memo.txt") << "memo.txt" << bom + QByteArray("abc") << QStringList{} << ""
                                  << "abc";
        QTest::newRow("MEMO.TXT") << "MEMO.TXT" << QByteArray("abc") << QStringList{} << ""
                                  << "abc";
        QTest::newRow("relative path") << "sub/../memo.Txt" << QByteArray("abc") << QStringList{} << ""
                                       << "abc";
        QTest::newRow("code page 932") << "sjis.txt" << QByteArray("\x82\xA0") << QStringList{} << ""
                                       << "あ";
        QTest::newRow("empty file") << "empty.txt" << QByteArray() << QStringList{} << ""
                                    << "";
        QTest::newRow("mark only") << "bom.txt" << bom << QStringList{} << ""
                                   << "";
        for (const char* other : {"memo.md", "memo.text", "memo", "memo.txt.bak", "old.txt/readme", "notes.enc/memo"})
            QTest::newRow(other) << other << QByteArray("abc") << QStringList{} << ""
                                 << "-";
        QTest::newRow("missing memo.txt")
            << "memo.txt" << missing << QStringList{"ok"} << "ファイルを開けませんでした。"
            << "-";
        QTest::newRow("missing note.enc") << "note.enc" << missing << QStringList{"ok"} << encOpen << "-";
        // Once this hung the program at start-up, waiting for a writer.
        QTest::newRow("FIFO named x.txt")
            << "x.txt" << QByteArray("fifo") << QStringList{"ok"} << "ファイルを開けませんでした。"
            << "-";

        QTest::newRow("note.enc") << "note.enc" << Note(QStringLiteral("秘密")) << QStringList{pw} << ""
                                  << "秘密";
        QTest::newRow("note.enc, wrong password")
            << "note.enc" << Note(QStringLiteral("秘密")) << QStringList{"pw:x", "ok"} << decrypt << "-";
        QTest::newRow("note.enc, empty password") << "note.enc" << Note(QStringLiteral("秘密"), QString())
                                                  << QStringList{"pw:", "ok"} << "パスワードを入力してください。"
                                                  << "-";
        QTest::newRow("note.enc, cancelled")
            << "note.enc" << Note(QStringLiteral("秘密")) << QStringList{"cancel"} << ""
            << "-";

        QTest::newRow("old.srk") << "old.srk" << good << QStringList{pw} << ""
                                 << "古い\r\nメモ";
        QTest::newRow("missing old.srk asks first") << "old.srk" << missing << QStringList{pw, "ok"} << encOpen << "-";
        QTest::newRow("srk, empty password")
            << "old.srk" << good << QStringList{"pw:", "ok"} << "パスワードを入力してください。"
            << "-";
        QTest::newRow("srk, cancelled") << "old.srk" << good << QStringList{"cancel"} << ""
                                        << "-";
        QTest::newRow("srk, 47 bytes with the magic")
            << "old.srk" << good.left(47) << QStringList{pw, "ok"} << "暗号化ファイルの形式が正しくありません。"
            << "-";
        QTest::newRow("srk, wrong magic") << "old.srk" << QByteArray("SRK2") + good.mid(4) << QStringList{pw, "ok"}
                                          << "このファイルは暗号化メモではありません。"
                                          << "-";
        QTest::newRow("srk, magic in lower case") << "old.srk" << QByteArray("srk1") + good.mid(4)
                                                  << QStringList{pw, "ok"} << "このファイルは暗号化メモではありません。"
                                                  << "-";
        QTest::newRow("srk, 48 bytes, matching tag")
            << "old.srk" << Earlier(QByteArray()) << QStringList{pw, "ok"} << "復号した文章を読み込めませんでした."
            << "-";
        QTest::newRow("srk, 48 bytes, wrong tag")
            << "old.srk" << good.left(48) << QStringList{pw, "ok"} << earlierDecrypt << "-";
        QTest::newRow("srk, wrong password") << "old.srk" << good << QStringList{"pw:x", "ok"} << earlierDecrypt << "-";
        QTest::newRow("srk, invalid UTF-8") << "old.srk"
                                            << Earlier(QByteArray("a\xFF"
                                                                  "b"))
                                            << QStringList{pw} << ""
                                            << "a\uFFFDb";
    }

    void opensByExtension()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QDir().mkpath(QFileInfo(path).path());
        QDir().mkpath(QStringLiteral("sub"));
        if (bytes == "fifo")
            QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
        else if (bytes != "missing")
            WriteBytes(path, bytes);

        ModalScript script;
        QStringList kinds;
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("pw:"))) {
                script.Then(ModalScript::TypePassword(step.mid(3)));
                kinds.append(QStringLiteral("CPasswordDlg"));
            } else if (step == QStringLiteral("cancel")) {
                script.Then(ModalScript::Cancel());
                kinds.append(QStringLiteral("CPasswordDlg"));
            } else {
                script.Then(ModalScript::Press(QMessageBox::Ok));
                kinds.append(QStringLiteral("QMessageBox"));
            }
        }
        StartedWindow w(path);
        VERIFY_SCRIPT(script);
        QStringList shown;
        for (const QString& entry : script.Log())
            shown.append(entry.section(u':', 0, 0));
        QCOMPARE(shown, kinds);
        if (!message.isEmpty())
            QVERIFY2(script.Log().last().endsWith(message), qPrintable(script.Log().last()));

        const bool loaded = text != QStringLiteral("-");
        QCOMPARE(w.edit()->text(), loaded ? text : QString());
        QCOMPARE(w.dlg.m_strFilePath, loaded ? path : QString());
        QCOMPARE(w.dlg.windowTitle(), loaded ? path : kUntitled);
        QCOMPARE(w.dlg.CountLabel()->text(), QStringLiteral("文字数：%1文字").arg(loaded ? text.size() : 0));
        QVERIFY(!w.dlg.m_bModified);
        QCOMPARE(w.edit()->caret(), 0);
        QCOMPARE(w.dlg.focusWidget(), w.edit());
        // A note opened with a password, of either kind, is copied as a secret.
        if (loaded && !text.isEmpty()) {
            w.edit()->selectAll();
            TriggerAction(w.dlg, "actionEditCopy");
            QCOMPARE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")),
                     kinds.contains(QStringLiteral("CPasswordDlg")));
        }
    }

    void passwordAndMessagesComeBeforeTheWindow()
    {
        WriteBytes(QStringLiteral("note.enc"), Note(QStringLiteral("x")));
        CSorikaiDlg dlg;
        dlg.m_strStartupPath = QStringLiteral("note.enc");
        ModalScript script;
        bool shownBefore = true;
        // Both in the middle of the screen, not where the hidden window would be.
        QStringList offCentre;
        const auto checkCentred = [&offCentre](QWidget* widget) {
            const QPoint offset = widget->geometry().center() - widget->screen()->availableGeometry().center();
            if (offset.manhattanLength() > 6)
                offCentre.append(
                    QStringLiteral("%1 off by %2,%3").arg(widget->windowTitle()).arg(offset.x()).arg(offset.y()));
        };
        script
            .Then([&](QWidget* widget) {
                shownBefore = dlg.isVisible();
                checkCentred(widget);
                QCOMPARE(widget->parentWidget(), &dlg);
                ModalScript::TypePassword(QStringLiteral("wrong"))(widget);
            })
            .Then([&](QWidget* widget) {
                shownBefore = shownBefore || dlg.isVisible();
                checkCentred(widget);
                ModalScript::Press(QMessageBox::Ok)(widget);
            })
            .Then([&](QWidget* widget) {
                QCOMPARE(widget, &dlg);
                dlg.done(QDialog::Accepted);
            });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        VERIFY_SCRIPT(script);
        QVERIFY(!shownBefore);
        QVERIFY2(offCentre.isEmpty(), qPrintable(offCentre.join(u'|')));
    }

    void earlierNotesAskWithTheMainWindowAsParent()
    {
        WriteBytes(QStringLiteral("old.srk"), Earlier(QByteArray("x")));
        ModalScript script;
        QWidget* parent = nullptr;
        script.Then([&parent](QWidget* widget) {
            parent = widget->parentWidget();
            ModalScript::Cancel()(widget);
        });
        StartedWindow w(QStringLiteral("old.srk"));
        VERIFY_SCRIPT(script);
        QCOMPARE(parent, &w.dlg);
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

QTEST_MAIN(TestStartupOpen)
#include "tst_startup_open.moc"
