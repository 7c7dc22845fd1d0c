// Notes pass between the editor's real commands and sorikai-cli, both ways.
#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("合言葉🔑");

struct CliResult {
    int exitCode = -1;
    QByteArray out;
};

// Runs sorikai-cli with the password on its standard input.
CliResult RunCli(const QStringList& args)
{
    QProcess cli;
    cli.start(QStringLiteral(SORIKAI_CLI), args + QStringList{QStringLiteral("--password-fd"), QStringLiteral("0")});
    cli.write(kPassword.toUtf8() + "\n");
    cli.closeWriteChannel();
    if (!cli.waitForFinished(60000))
        return {};
    return {cli.exitCode(), cli.readAllStandardOutput()};
}

} // namespace

class TestCliNotes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void cliNotesOpenInTheEditor_data() { AddTexts(); }
    void editorNotesDecryptWithTheCli_data() { AddTexts(); }

private:
    static void AddTexts()
    {
        QTest::addColumn<QByteArray>("source"); // the text file's bytes
        QTest::addColumn<QString>("text");      // what the editor shows
        QTest::newRow("UTF-8") << QByteArray("日本語の\r\nメモ 😀") << QStringLiteral("日本語の\r\nメモ 😀");
        QTest::newRow("code page 932") << QByteArray("\x82\xA0\x82\xA2\r\n\x8A\xBF\x8E\x9A")
                                       << QStringLiteral("あい\r\n漢字");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("mixed breaks") << QByteArray("a\r\nb\nc\rd\xE2\x80\xA9"
                                                    "e")
                                      << QStringLiteral("a\r\nb\nc\rd\u2029e");
        // A mark after the byte-order mark is text and stays.
        QTest::newRow("leading U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                      "A")
                                        << QStringLiteral("\uFEFFA");
    }

private slots:
    // sorikai-cli encrypt, then the editor's Open command.
    void cliNotesOpenInTheEditor()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, text);
        const QString textFile = m_tmp->filePath(QStringLiteral("memo.txt"));
        WriteBytes(textFile, source);
        QCOMPARE(RunCli({QStringLiteral("encrypt"), textFile}).exitCode, 0);
        const QString note = textFile + QStringLiteral(".enc");
        QVERIFY(QFile::exists(note));

        MainWindow w;
        ModalScript script;
        script.Then(ModalScript::ChooseFile(note)).Then(ModalScript::TypePassword(kPassword));
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(script);
        QCOMPARE(w.edit()->text(), text);
        QCOMPARE(w.dlg.m_strFilePath, note);
    }

    // The editor's Encrypt-and-save, then sorikai-cli decrypt.
    void editorNotesDecryptWithTheCli()
    {
        QFETCH(QString, text);
        MainWindow w;
        w.edit()->setText(text);
        const QString note = m_tmp->filePath(QStringLiteral("editor.enc"));
        ModalScript script;
        script.ThenNewPassword(kPassword).Then(ModalScript::ChooseFile(note)).Then(ModalScript::Press(QMessageBox::Ok));
        w.dlg.OnFileEncryptSave();
        VERIFY_SCRIPT(script);
        const CliResult decrypted = RunCli({QStringLiteral("decrypt"), note});
        QCOMPARE(decrypted.exitCode, 0);
        QCOMPARE(decrypted.out, text.toUtf8());
        // A new note is private.
        QCOMPARE(QFile(note).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

QTEST_MAIN(TestCliNotes)
#include "tst_cli_notes.moc"
