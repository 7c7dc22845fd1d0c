#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// The document state the window shows, to compare before and after a command.
struct State {
    QString text, path, title;
    bool modified;
    QString count;
    bool operator==(const State&) const = default;
};

State StateOf(const MainWindow& w)
{
    return {w.edit()->text(), w.dlg.m_strFilePath, w.dlg.windowTitle(), w.dlg.m_bModified, w.countLabel()};
}

// A window holding an unsaved text, as before a failing command.
void Dirty(MainWindow& w)
{
    TypeText(w.edit(), QStringLiteral("keep me"));
}

// A window holding a text with nothing unsaved, as just saved: Open goes without a question.
void Saved(MainWindow& w)
{
    Dirty(w);
    w.dlg.m_bModified = false;
}

// Limits the size of any file this process writes, so that writes fail below the file layer.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

// A Unix socket at path: it exists, but cannot be opened as a file.
int BindSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return -1;
    return fd;
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void newEmptiesTheDocumentButKeepsTheTitle()
    {
        MainWindow w;
        const QString path = dir().filePath(QStringLiteral("a.txt"));
        WriteBytes(path, kBom + "abc");
        ModalScript script;
        script.Then(ModalScript::ChooseFile(path));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);

        ModalScript nothing;
        TriggerAction(w.dlg, "actionFileNew");
        VERIFY_SCRIPT(nothing);
        QCOMPARE(StateOf(w), (State{QString(), QString(), path, true, QStringLiteral("文字数：0文字")}));
    }

    void newAndOpenLeaveTheOldTextNothingToUndo()
    {
        const QString path = dir().filePath(QStringLiteral("a.txt"));
        WriteBytes(path, "opened");
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("first secret"));
        ModalScript discard;
        discard.Then(ModalScript::Press(QMessageBox::No));
        w.dlg.OnFileNew();
        VERIFY_SCRIPT(discard);
        w.dlg.OnEditUndo();
        QCOMPARE(w.edit()->text(), QString());

        TypeText(w.edit(), QStringLiteral("second secret"));
        ModalScript script;
        script.Then(ModalScript::Press(QMessageBox::No)).Then(ModalScript::ChooseFile(path));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);
        w.dlg.OnEditUndo();
        QCOMPARE(w.edit()->text(), QStringLiteral("opened"));
    }

    void openReadsTextFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 with mark, CR LF")
            << "memo.txt" << kBom + Utf8("一行目\r\n二行目") << QStringLiteral("一行目\r\n二行目");
        QTest::newRow("UTF-8 without mark, LF") << "memo.txt" << Utf8("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("code page 932") << "sjis.txt" << QByteArray("\x82\xA0\x0D\x0A\x88\x9F")
                                       << QStringLiteral("あ\r\n亜");
        QTest::newRow("empty, any extension") << "empty.md" << QByteArray() << QString();
        QTest::newRow("mark only") << "bom.txt" << kBom << QString();
        QTest::newRow("earlier extension is text here")
            << "old.srk" << Utf8("SRK1 text") << QStringLiteral("SRK1 text");
        QTest::newRow("no extension") << "README" << Utf8("readme") << QStringLiteral("readme");
        QTest::newRow("enc before txt") << "note.enc.txt" << Utf8("plain") << QStringLiteral("plain");
        QTest::newRow("dot in the folder") << "dir.enc/note" << Utf8("plain") << QStringLiteral("plain");
    }

    void openReadsTextFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString path = dir().filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        WriteBytes(path, bytes);

        MainWindow w;
        Saved(w);
        ModalScript script;
        script.Then(ModalScript::ChooseFile(path));
        TriggerAction(w.dlg, "actionFileOpen");
        VERIFY_SCRIPT(script);
        QCOMPARE(StateOf(w), (State{text, path, path, false, QStringLiteral("文字数：%1文字").arg(text.size())}));
    }

    void openDecryptsNotesWhateverTheCaseOfEnc()
    {
        for (const char* name : {"note.enc", "NOTE.ENC", "Note.Enc"}) {
            const QString path = dir().filePath(QString::fromLatin1(name));
            WriteBytes(path, NoteBytes(QStringLiteral("秘密\r\nのメモ😀"), QStringLiteral("pw")));
            MainWindow w;
            Saved(w);
            ModalScript script;
            script.Then(ModalScript::ChooseFile(path)).Then(ModalScript::TypePassword(QStringLiteral("pw")));
            w.dlg.OnFileOpen();
            VERIFY_SCRIPT(script);
            QCOMPARE(StateOf(w),
                     (State{QStringLiteral("秘密\r\nのメモ😀"), path, path, false, QStringLiteral("文字数：9文字")}));
        }
    }

    void copiesFromAnEncryptedNoteAskClipboardManagersToKeepNoHistory()
    {
        const QString note = dir().filePath(QStringLiteral("note.enc"));
        const QString plain = dir().filePath(QStringLiteral("plain.txt"));
        WriteBytes(note, NoteBytes(QStringLiteral("秘密"), QStringLiteral("pw")));
        WriteBytes(plain, kBom + "open");
        const auto copiedIsSecret = [](MainWindow& w) {
            w.edit()->selectAll();
            TriggerAction(w.dlg, "actionEditCopy");
            return QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint"));
        };
        MainWindow w;
        ModalScript script;
        script.Then(ModalScript::ChooseFile(note)).Then(ModalScript::TypePassword(QStringLiteral("pw")));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);
        QVERIFY(copiedIsSecret(w));

        TriggerAction(w.dlg, "actionFileNew");
        TypeText(w.edit(), QStringLiteral("new"));
        QVERIFY(!copiedIsSecret(w));

        ModalScript again;
        again.Then(ModalScript::Press(QMessageBox::No)).Then(ModalScript::ChooseFile(plain));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(again);
        QVERIFY(!copiedIsSecret(w));

        // The route that wrote the file says so, whatever the file is named.
        ModalScript encrypt;
        encrypt.ThenNewPassword(QStringLiteral("pw"))
            .Then(ModalScript::ChooseFile(dir().filePath(QStringLiteral("saved"))))
            .Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(encrypt);
        QVERIFY(copiedIsSecret(w));

        ModalScript plainCopy;
        plainCopy.Then(ModalScript::ChooseFile(dir().filePath(QStringLiteral("copy.enc"))));
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(plainCopy);
        QVERIFY(!copiedIsSecret(w));
    }

    void openFailuresLeaveTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("password"); // empty: no password dialog; "-": cancelled
        QTest::addColumn<QString>("message");  // empty: none
        const QByteArray note = NoteBytes(QStringLiteral("text"), QStringLiteral("right"));
        const QString decryptFailed = QStringLiteral("復号に失敗しました。\nパスワードが正しいか確認してください。");
        QTest::newRow("wrong password") << "n.enc" << note << "wrong" << decryptFailed;
        QTest::newRow("empty password for a note with one") << "n.enc" << note << "" << decryptFailed;
        QTest::newRow("password cancelled") << "n.enc" << note << "-" << QString();
        QTest::newRow("empty .enc file") << "e.enc" << QByteArray() << "x" << decryptFailed;
        QTest::newRow("43 bytes") << "s.enc" << note.left(43) << "right" << decryptFailed;
        QTest::newRow("plain text named .enc")
            << "p.enc" << Utf8("just text, long enough to be a container maybe") << "x" << decryptFailed;
    }

    void openFailuresLeaveTheDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const QString path = dir().filePath(name);
        WriteBytes(path, bytes);

        MainWindow w;
        Saved(w);
        const State before = StateOf(w);
        ModalScript script;
        script.Then(ModalScript::ChooseFile(path));
        script.Then(password == QStringLiteral("-")
                        ? ModalScript::Cancel()
                        : ModalScript::TypePassword(password == QStringLiteral("") ? QString() : password));
        if (!message.isEmpty())
            script.Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);
        if (!message.isEmpty())
            QVERIFY2(script.Log().last().endsWith(message), qPrintable(script.Log().last()));
        QCOMPARE(StateOf(w), before);
    }

    void openOfAnEmptyPasswordNoteTakesTheEmptyPassword()
    {
        const QString path = dir().filePath(QStringLiteral("empty-pw.enc"));
        WriteBytes(path, NoteBytes(QStringLiteral("open sesame"), QString()));
        MainWindow w;
        ModalScript script;
        script.Then(ModalScript::ChooseFile(path)).Then(ModalScript::TypePassword(QString()));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);
        QCOMPARE(w.edit()->text(), QStringLiteral("open sesame"));
    }

    void openRefusesWhatCannotBeRead()
    {
        // A socket exists but cannot be opened as a file.
        const QString socketTxt = dir().filePath(QStringLiteral("sock.txt"));
        const QString socketEnc = dir().filePath(QStringLiteral("sock.enc"));
        const int fd = BindSocket(socketTxt);
        QVERIFY(fd >= 0);
        QVERIFY(QFile::link(socketTxt, socketEnc));
        // A file of 2^31 bytes is refused before it is read.
        const QString big = dir().filePath(QStringLiteral("big.txt"));
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(Q_INT64_C(0x80000000)));
        file.close();

        struct Case {
            QString path, message;
        };
        for (const Case& c : {Case{socketTxt, QStringLiteral("ファイルを開けませんでした。")},
                              Case{socketEnc, QStringLiteral("暗号化ファイルを開けませんでした。")},
                              Case{big, QStringLiteral("ファイルが大きすぎます。")}}) {
            MainWindow w;
            Saved(w);
            const State before = StateOf(w);
            ModalScript script;
            script.Then(ModalScript::ChooseFile(c.path)).Then(ModalScript::Press(QMessageBox::Ok));
            w.dlg.OnFileOpen();
            VERIFY_SCRIPT(script);
            QVERIFY2(script.Log().last().endsWith(c.message), qPrintable(script.Log().last()));
            QCOMPARE(StateOf(w), before);
        }
        ::close(fd);
    }

    void cancelledDialogsChangeNothing()
    {
        MainWindow w;
        Saved(w);
        const State before = StateOf(w);
        for (const char* action : {"actionFileOpen", "actionFileSaveAs"}) {
            ModalScript script;
            script.Then(ModalScript::Cancel());
            TriggerAction(w.dlg, action);
            VERIFY_SCRIPT(script);
            QCOMPARE(StateOf(w), before);
        }
        ModalScript password;
        password.Then(ModalScript::Cancel());
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(password);
        ModalScript saveDialog;
        saveDialog.ThenNewPassword(QStringLiteral("pw")).Then(ModalScript::Cancel());
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(saveDialog);
        QCOMPARE(StateOf(w), before);
        QCOMPARE(QDir(dir().path()).entryList(QDir::Files), QStringList());
    }

    void saveAsWritesUtf8WithTheMark()
    {
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("ab"));
        QTest::keyClick(w.edit(), Qt::Key_Return);
        TypeText(w.edit(), QStringLiteral("日😀"));
        QString proposed;
        QString path = dir().filePath(QStringLiteral("memo"));
        ModalScript save;
        save.Then([&proposed, path](QWidget* widget) {
            proposed = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QCOMPARE(qobject_cast<QFileDialog*>(widget)->selectedNameFilter(),
                     QStringLiteral("テキストファイル (*.txt)"));
            ModalScript::ChooseFile(path)(widget);
        });
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(save);
        QCOMPARE(proposed, QStringLiteral("無題.txt"));
        const QString written = path + QStringLiteral(".txt");
        QCOMPARE(ReadBytes(written), kBom + Utf8("ab\r\n日😀"));
        QCOMPARE(StateOf(w),
                 (State{QStringLiteral("ab\r\n日😀"), written, written, false, QStringLiteral("文字数：7文字")}));
    }

    void saveAsOfAnEmptyTextWritesTheMarkAlone()
    {
        MainWindow w;
        const QString path = dir().filePath(QStringLiteral("empty.txt"));
        ModalScript script;
        script.Then(ModalScript::ChooseFile(path));
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(script);
        QCOMPARE(ReadBytes(path), kBom);
    }

    void openThenSaveAsGivesBackTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("CR LF") << kBom + Utf8("一\r\n二\r\n") << kBom + Utf8("一\r\n二\r\n");
        QTest::newRow("LF") << kBom + Utf8("一\n二\n") << kBom + Utf8("一\n二\n");
        QTest::newRow("CR") << kBom + Utf8("一\r二\r") << kBom + Utf8("一\r二\r");
        QTest::newRow("code page 932 becomes UTF-8") << QByteArray("\x82\xA0\r\n\x5C\x7E") << kBom + Utf8("あ\r\n\\~");
        QTest::newRow("mixed breaks") << kBom + Utf8("a\r\nb\nc\rd") << kBom + Utf8("a\r\nb\nc\rd");
        QTest::newRow("U+FEFF after the mark") << kBom + kBom + Utf8("A") << kBom + kBom + Utf8("A");
        const QByteArray separators = Utf8(QString::fromUtf16(u"x\u2029y\uFDD0z\uFDD1\0w", 9));
        QTest::newRow("U+2029, U+FDD0, U+FDD1, U+0000") << kBom + separators << kBom + separators;
    }

    void openThenSaveAsGivesBackTheSameBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        const QString source = dir().filePath(QStringLiteral("source.txt"));
        const QString target = dir().filePath(QStringLiteral("target.txt"));
        WriteBytes(source, bytes);
        MainWindow w;
        ModalScript script;
        script.Then(ModalScript::ChooseFile(source)).Then(ModalScript::ChooseFile(target));
        w.dlg.OnFileOpen();
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(script);
        QCOMPARE(ReadBytes(target), saved);
    }

    void saveFailuresKeepTheOldFile()
    {
        const QString readOnly = dir().filePath(QStringLiteral("readonly.txt"));
        WriteBytes(readOnly, "old");
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

        MainWindow w;
        Dirty(w);
        const State before = StateOf(w);
        ModalScript script;
        script.Then(ModalScript::ChooseFile(readOnly))
            .Then(ModalScript::Press(QMessageBox::Yes))
            .Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(script);
        QVERIFY(script.Log().last().endsWith(QStringLiteral("ファイルを保存できませんでした。")));
        QCOMPARE(ReadBytes(readOnly), QByteArray("old"));
        QCOMPARE(StateOf(w), before);

        // Encrypt-and-save refuses it the same way.
        ModalScript encrypt;
        encrypt.ThenNewPassword(QStringLiteral("pw"))
            .Then(ModalScript::ChooseFile(readOnly))
            .Then(ModalScript::Press(QMessageBox::Yes))
            .Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(encrypt);
        QVERIFY(encrypt.Log().last().endsWith(QStringLiteral("ファイルを保存できませんでした。")));
        QCOMPARE(ReadBytes(readOnly), QByteArray("old"));
        QCOMPARE(StateOf(w), before);
    }

    void aWriteThatFailsLeavesTheOldFileAndNoTemporary()
    {
        const QString target = dir().filePath(QStringLiteral("note.txt"));
        WriteBytes(target, "the old note");
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("a new text that is longer than the limit on file size"));
        const State before = StateOf(w);

        for (bool encrypted : {false, true}) {
            ModalScript script;
            if (encrypted)
                script.ThenNewPassword(QStringLiteral("pw"));
            QString text;
            script.Then(ModalScript::ChooseFile(target))
                .Then(ModalScript::Press(QMessageBox::Yes))
                .Then([&text](QWidget* widget) {
                    auto* box = qobject_cast<QMessageBox*>(widget);
                    QVERIFY(box != nullptr);
                    QCOMPARE(box->icon(), QMessageBox::Critical);
                    text = box->text();
                    box->accept();
                });
            {
                FileSizeLimit limit(16);
                if (encrypted)
                    w.dlg.OnFileEncryptSave();
                else
                    w.dlg.OnFileSaveAs();
            }
            VERIFY_SCRIPT(script);
            QVERIFY2(text.contains(target), qPrintable(text));
            QCOMPARE(ReadBytes(target), QByteArray("the old note"));
            QCOMPARE(QDir(dir().path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("note.txt")});
            QCOMPARE(StateOf(w), before);
        }
    }

    void encryptAndSaveThenOpenGivesBackTheNote()
    {
        MainWindow w;
        const QString text = QStringLiteral("秘密のメモ\r\n😀 end");
        w.edit()->setText(text);
        ModalScript first;
        QString proposed;
        QString filter;
        first.ThenNewPassword(QStringLiteral("pass"))
            .Then([&proposed, &filter, this](QWidget* widget) {
                proposed = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                filter = qobject_cast<QFileDialog*>(widget)->selectedNameFilter();
                ModalScript::ChooseFile(dir().filePath(QStringLiteral("secret")))(widget);
            })
            .Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(first);
        QCOMPARE(proposed, QString());
        QCOMPARE(filter, QStringLiteral("暗号化ファイル (*.enc)"));
        QVERIFY(first.Log().last().endsWith(QStringLiteral("暗号化して保存しました。")));
        const QString path = dir().filePath(QStringLiteral("secret.enc"));
        const QByteArray saved = ReadBytes(path);
        QCOMPARE(saved.size(), Utf8(text).size() + 44);
        QCOMPARE(StateOf(w), (State{text, path, path, false, QStringLiteral("文字数：0文字")}));

        // Saved again in place: no file dialog, a new salt and nonce; a new password is typed twice.
        ModalScript again;
        again.Then(ModalScript::TypePassword(QStringLiteral("other"))).Then(ModalScript::Press(QMessageBox::Ok));
        again.Then(ModalScript::TypePassword(QStringLiteral("other"))).Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(again);
        QVERIFY(ReadBytes(path) != saved);

        MainWindow reader;
        ModalScript open;
        open.Then(ModalScript::ChooseFile(path)).Then(ModalScript::TypePassword(QStringLiteral("other")));
        reader.dlg.OnFileOpen();
        VERIFY_SCRIPT(open);
        QCOMPARE(StateOf(reader), (State{text, path, path, false, QStringLiteral("文字数：%1文字").arg(text.size())}));
    }

    void encryptAndSaveAsksForANameUnlessThePathEndsInEnc_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("a.enc") << "a.enc" << true;
        QTest::newRow("A.ENC") << "A.ENC" << true;
        QTest::newRow("a.txt") << "a.txt" << false;
        QTest::newRow("a.srk") << "a.srk" << false;
        QTest::newRow("a.enc.txt") << "a.enc.txt" << false;
        QTest::newRow("my.enc/readme") << "my.enc/readme" << false;
    }

    void encryptAndSaveAsksForANameUnlessThePathEndsInEnc()
    {
        QFETCH(QString, current);
        QFETCH(bool, inPlace);
        const QString path = dir().filePath(current);
        QDir().mkpath(QFileInfo(path).path());
        MainWindow w;
        w.dlg.m_strFilePath = path;
        ModalScript script;
        script.ThenNewPassword(QStringLiteral("pw"));
        const QString chosen = dir().filePath(QStringLiteral("chosen.enc"));
        if (!inPlace)
            script.Then(ModalScript::ChooseFile(chosen));
        script.Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(script);
        const QString written = inPlace ? path : chosen;
        QCOMPARE(ReadBytes(written).size(), 44);
        QCOMPARE(w.dlg.m_strFilePath, written);
        QCOMPARE(w.dlg.windowTitle(), written);
    }

private:
    QTemporaryDir& dir() { return *m_tmp; }
    std::unique_ptr<QTemporaryDir> m_tmp;
};

QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
