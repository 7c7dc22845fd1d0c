#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "crypto/NoteContainer.h"
#include "editor/view/TextEditor.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSaved = QStringLiteral("暗号化して保存しました。");
const QString kConfirmNew = QStringLiteral("このメモを開いたときと違うパスワードが入力されました。\n"
                                           "新しいパスワードにする場合は、確認のためもう一度入力してください。");
const QString kConfirmFirst = QStringLiteral("確認のため、同じパスワードをもう一度入力してください。");
const QString kDiffer = QStringLiteral("入力したパスワードが一致しません。\n保存していません。");
const QString kEnterPassword = QStringLiteral("パスワードを入力してください。");

QString ChangedQuestion(const QString& path)
{
    return QStringLiteral("%1\nこのファイルは、開いた後か保存した後に、ほかのプログラムによって変更されています。\n"
                          "上書きして保存しますか？")
        .arg(path);
}

// The text the note at path holds under password, or nothing when it does not open.
std::optional<QString> Decrypted(const QString& path, const QString& password)
{
    const QByteArray bytes = ReadBytes(path);
    std::u16string text;
    if (!DecryptNote(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()),
                     password.toStdU16String(), text))
        return std::nullopt;
    return QString::fromStdU16String(text);
}

// Types at the end of the note.
void Append(MainWindow& w, const QString& text)
{
    const int end = int(w.edit()->text().size());
    w.edit()->setSelection(end, end);
    TypeText(w.edit(), text);
}

// Answers the question whether to replace a changed file, after checking that No is the default.
ModalScript::Step AnswerChanged(QMessageBox::StandardButton button)
{
    return [button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box != nullptr);
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        QVERIFY(box->button(QMessageBox::Cancel) == nullptr);
        ModalScript::Press(button)(widget);
    };
}

// Another program's save of the note: a new file under the name, as editors and sync tools write.
void SaveElsewhere(const QString& path, const QString& text)
{
    const QString other = path + QStringLiteral(".other");
    WriteBytes(other, NoteBytes(text, QStringLiteral("sakura2026")));
    QFile::remove(path);
    QVERIFY(QFile::rename(other, path));
}

// Another program's rewrite of the note in place, to the same size, whose time of
// modification it then puts back (as cp -p and rsync -t do).
void RewriteKeepingTime(const QString& path, const QString& text)
{
    const QByteArray bytes = NoteBytes(text, QStringLiteral("sakura2026"));
    QCOMPARE(bytes.size(), ReadBytes(path).size());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    struct stat before {};
    QCOMPARE(::fstat(fd, &before), 0);
    QCOMPARE(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), ssize_t(bytes.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::futimens(fd, times), 0);
    ::close(fd);
}

// The next of a row's password entries, if any is left: "-" cancels the dialog.
void ThenNextEntry(ModalScript& script, QStringList& entries)
{
    if (entries.isEmpty())
        return;
    const QString entry = entries.takeFirst();
    script.Then(entry == QStringLiteral("-") ? ModalScript::Cancel() : ModalScript::TypePassword(entry));
}

// The texts of the message boxes the script answered, in order.
QStringList MessagesShown(const ModalScript& script)
{
    QStringList shown;
    for (const QString& line : script.Log())
        if (line.startsWith(QStringLiteral("QMessageBox")))
            shown.append(line.section(QStringLiteral(": "), 2, -1));
    return shown;
}

} // namespace

// Saving a note back onto the .enc file it came from.
class TestResavingANote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("a.enc"));
        WriteBytes(m_path, NoteBytes(QStringLiteral("old text"), QStringLiteral("sakura2026")));
    }

    // A password other than the note's is typed twice; the same one once.
    void aChangedPasswordIsTypedTwice_data()
    {
        QTest::addColumn<QStringList>("entries"); // typed in turn; "-" cancels the dialog
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("savedUnder"); // empty when nothing is saved
        QTest::newRow("same password") << QStringList{"sakura2026"} << QStringList{kSaved} << "sakura2026";
        QTest::newRow("new password, confirmed")
            << QStringList{"sakura2027", "sakura2027"} << QStringList{kConfirmNew, kSaved} << "sakura2027";
        QTest::newRow("new password, second differs")
            << QStringList{"sakura2027", "sakura2028"} << QStringList{kConfirmNew, kDiffer} << "";
        QTest::newRow("new password, second cancelled")
            << QStringList{"sakura2027", "-"} << QStringList{kConfirmNew} << "";
        QTest::newRow("empty password") << QStringList{""} << QStringList{kEnterPassword} << "";
    }

    void aChangedPasswordIsTypedTwice()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, messages);
        QFETCH(QString, savedUnder);
        MainWindow w;
        OpenNote(w);
        Append(w, QStringLiteral(" edited"));
        const QByteArray before = ReadBytes(m_path);

        ModalScript script;
        script.Then(ModalScript::TypePassword(entries.takeFirst()));
        for (qsizetype i = 0; i < messages.size(); ++i) {
            script.Then(ModalScript::Press(QMessageBox::Ok));
            ThenNextEntry(script, entries);
        }
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(script);
        QCOMPARE(MessagesShown(script), messages);

        if (savedUnder.isEmpty()) {
            QCOMPARE(ReadBytes(m_path), before);
            QVERIFY(w.dlg.m_bModified);
            QCOMPARE(w.edit()->text(), QStringLiteral("old text edited"));
            return;
        }
        QCOMPARE(Decrypted(m_path, savedUnder), std::optional(QStringLiteral("old text edited")));
        QVERIFY(!w.dlg.m_bModified);
        // The password just saved is the note's now: it is typed once at the next save.
        ModalScript again;
        again.Then(ModalScript::TypePassword(savedUnder)).Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(again);
        QVERIFY(again.Log().last().endsWith(kSaved));
    }

    // A note's first encryption, of a new note or of a plain or earlier-format file, takes the
    // password twice; an empty one is refused at once.
    void aFirstPasswordIsTypedTwice_data()
    {
        QTest::addColumn<QString>("current");     // the note's file, empty for a new note
        QTest::addColumn<QStringList>("entries"); // typed in turn; "-" cancels the dialog
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        for (const char* current : {"", "a.txt", "a.srk"}) {
            const QString name = *current ? QLatin1String(current) : QStringLiteral("new note");
            QTest::newRow(qPrintable(name + QStringLiteral(", confirmed")))
                << current << QStringList{"first", "first"} << QStringList{kConfirmFirst, kSaved} << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", second differs")))
                << current << QStringList{"first", "frist"} << QStringList{kConfirmFirst, kDiffer} << false;
        }
        QTest::newRow("second cancelled") << "" << QStringList{"first", "-"} << QStringList{kConfirmFirst} << false;
        QTest::newRow("empty password") << "" << QStringList{""} << QStringList{kEnterPassword} << false;
    }

    void aFirstPasswordIsTypedTwice()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        MainWindow w;
        TypeText(w.edit(), QStringLiteral("new note"));
        if (!current.isEmpty())
            w.dlg.m_strFilePath = m_dir->filePath(current);
        const QString target = m_dir->filePath(QStringLiteral("b.enc"));

        ModalScript script;
        script.Then(ModalScript::TypePassword(entries.takeFirst()));
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (saved && i + 1 == messages.size())
                script.Then(ModalScript::ChooseFile(target));
            script.Then(ModalScript::Press(QMessageBox::Ok));
            ThenNextEntry(script, entries);
        }
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(script);
        QCOMPARE(MessagesShown(script), messages);
        QCOMPARE(w.dlg.m_bModified, !saved);
        if (!saved) {
            QVERIFY(!QFile::exists(target));
            return;
        }
        QCOMPARE(Decrypted(target, QStringLiteral("first")), std::optional(QStringLiteral("new note")));
    }

    // New after an encrypted note: the new note's first password is typed twice, even when it
    // is the old note's.
    void aNewNoteAfterAnEncryptedOneHasNoPasswordYet()
    {
        MainWindow w;
        OpenNote(w);
        w.dlg.OnFileNew();
        TypeText(w.edit(), QStringLiteral("new note"));
        const QString path = m_dir->filePath(QStringLiteral("b.enc"));
        ModalScript script;
        script.ThenNewPassword(QStringLiteral("sakura2026"))
            .Then(ModalScript::ChooseFile(path))
            .Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(script);
        QCOMPARE(Decrypted(path, QStringLiteral("sakura2026")), std::optional(QStringLiteral("new note")));
    }

    // The file was saved by something else since it was opened: asked first, No by default.
    // A file gone is written again unasked, but one that appears under its name before the
    // save is a change like any other.
    void aFileChangedSinceItWasOpenedIsNotReplacedUnasked_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer"); // to the question, when it comes
        for (const char* change : {"rewritten", "replaced", "same size, time put back", "during the password",
                                   "vanished, then written during the password"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, No").arg(QLatin1String(change))))
                << change << int(QMessageBox::No);
            QTest::newRow(qPrintable(QStringLiteral("%1, Yes").arg(QLatin1String(change))))
                << change << int(QMessageBox::Yes);
        }
        QTest::newRow("vanished") << "vanished" << int(QMessageBox::Yes);
    }

    void aFileChangedSinceItWasOpenedIsNotReplacedUnasked()
    {
        QFETCH(QString, change);
        QFETCH(int, answer);
        MainWindow w;
        OpenNote(w);
        Append(w, QStringLiteral(" mine"));
        // Theirs is as long as the note that was opened, for a change of the same size.
        const QString theirs = QStringLiteral("new text");
        if (change == QStringLiteral("rewritten"))
            WriteBytes(m_path, NoteBytes(QStringLiteral("the other window's"), QStringLiteral("sakura2026")));
        else if (change == QStringLiteral("replaced"))
            SaveElsewhere(m_path, theirs);
        else if (change == QStringLiteral("same size, time put back"))
            RewriteKeepingTime(m_path, theirs);
        else if (change.startsWith(QStringLiteral("vanished")))
            QVERIFY(QFile::remove(m_path));
        const bool asked = change != QStringLiteral("vanished");
        const bool during = change.endsWith(QStringLiteral("during the password"));
        const bool yes = answer == QMessageBox::Yes;

        ModalScript script;
        if (asked && !during)
            script.Then(AnswerChanged(QMessageBox::StandardButton(answer)));
        if (!asked || yes || during) {
            script.Then([this, during, theirs](QWidget* dialog) {
                // Saved by the other window while this one waits for the password.
                if (during)
                    SaveElsewhere(m_path, theirs);
                ModalScript::TypePassword(QStringLiteral("sakura2026"))(dialog);
            });
        }
        if (during)
            script.Then(AnswerChanged(QMessageBox::StandardButton(answer)));
        if (!asked || yes)
            script.Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(script);

        if (asked) {
            const QString question = ChangedQuestion(m_path);
            QVERIFY2(script.Log().filter(QStringLiteral("QMessageBox")).first().endsWith(question),
                     qPrintable(script.Log().join(" | ")));
        }
        const QString kept = yes                    ? QStringLiteral("old text mine")
            : change == QStringLiteral("rewritten") ? QStringLiteral("the other window's")
                                                    : theirs;
        QCOMPARE(Decrypted(m_path, QStringLiteral("sakura2026")), std::optional(kept));
        QCOMPARE(w.dlg.m_bModified, !yes);
        QCOMPARE(w.edit()->text(), QStringLiteral("old text mine"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.enc")});
    }

    // A note another program writes while its password is asked opens as it is then, and a
    // later save onto it is not taken for a change by someone else.
    void aNoteWrittenWhileItsPasswordIsAskedOpensAsItIsThen()
    {
        MainWindow w;
        ModalScript script;
        script.Then(ModalScript::ChooseFile(m_path)).Then([this](QWidget* dialog) {
            WriteBytes(m_path, NoteBytes(QStringLiteral("newer text"), QStringLiteral("sakura2026")));
            ModalScript::TypePassword(QStringLiteral("sakura2026"))(dialog);
        });
        TriggerAction(w.dlg, "actionFileOpen");
        VERIFY_SCRIPT(script);
        QCOMPARE(w.edit()->text(), QStringLiteral("newer text"));

        Append(w, QStringLiteral(" mine"));
        ModalScript save;
        save.Then(ModalScript::TypePassword(QStringLiteral("sakura2026"))).Then(ModalScript::Press(QMessageBox::Ok));
        TriggerAction(w.dlg, "actionFileEncryptSave");
        VERIFY_SCRIPT(save);
        QCOMPARE(Decrypted(m_path, QStringLiteral("sakura2026")), std::optional(QStringLiteral("newer text mine")));
    }

    // The save from the question on leaving asks the same, and No keeps the window open.
    void theSaveOnLeavingAsksTooAndNoKeepsTheWindow()
    {
        MainWindow w;
        OpenNote(w);
        Append(w, QStringLiteral(" mine"));
        SaveElsewhere(m_path, QStringLiteral("the other window's"));
        ModalScript script;
        script.Then(ModalScript::Press(QMessageBox::Yes)).Then(AnswerChanged(QMessageBox::No));
        TriggerAction(w.dlg, "actionFileExit");
        VERIFY_SCRIPT(script);
        QVERIFY(w.dlg.isVisible());
        QVERIFY(w.dlg.m_bModified);
        QCOMPARE(Decrypted(m_path, QStringLiteral("sakura2026")), std::optional(QStringLiteral("the other window's")));
    }

private:
    // Opens a.enc under its password, answering the question about unsaved text when it comes.
    void OpenNote(MainWindow& w, std::optional<QMessageBox::StandardButton> unsaved = std::nullopt)
    {
        ModalScript script;
        if (unsaved)
            script.Then(ModalScript::Press(*unsaved));
        script.Then(ModalScript::ChooseFile(m_path)).Then(ModalScript::TypePassword(QStringLiteral("sakura2026")));
        TriggerAction(w.dlg, "actionFileOpen");
        VERIFY_SCRIPT(script);
        QCOMPARE(w.edit()->text(), QStringLiteral("old text"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_MAIN(TestResavingANote)
#include "tst_resaving_a_note.moc"
