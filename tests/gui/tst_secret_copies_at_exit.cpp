// What the program hands a clipboard manager as it ends, under X11: a copy from an encrypted
// note is withdrawn first, a copy from a plain note is handed on. The toolkit answers the
// manager only as the application object goes, so the program is run whole: a note is opened,
// its text copied and offered as the primary selection, the window closed and the
// application ended, and then what the manager kept is read.
// Usage: tst_secret_copies_at_exit encrypted|plain
#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kNote = QStringLiteral("ひみつの一行");

// The test clipboard manager, started before the program's display connection and stopped
// after it.
class Manager {
public:
    explicit Manager(const QString& record)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const QByteArray path = QFile::encodeName(record);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::execl(SORIKAI_CLIPBOARD_MANAGER, SORIKAI_CLIPBOARD_MANAGER, path.constData(), nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        char line[8] = {};
        m_ready = m_pid > 0 && ::read(ready[0], line, sizeof line - 1) > 0 && std::string(line) == "ready\n";
        ::close(ready[0]);
    }
    ~Manager()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
};

class TestSecretCopiesAtExit : public QObject {
    Q_OBJECT
public:
    TestSecretCopiesAtExit(bool encrypted, const QString& folder) : m_encrypted(encrypted), m_folder(folder) {}

private slots:
    void initTestCase()
    {
        SetUpToolkit();
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("the clipboard manager is an X11 client (run under X11)");
    }

    // Only the plain note's copies are still the program's once its window has closed.
    void theWindowClosesWithItsCopies()
    {
        const QString path = m_folder + (m_encrypted ? QStringLiteral("/note.enc") : QStringLiteral("/note.txt"));
        WriteBytes(path, m_encrypted ? NoteBytes(kNote, QStringLiteral("sakura2026")) : kNote.toUtf8());
        QClipboard* clipboard = QGuiApplication::clipboard();
        {
            MainWindow w;
            ModalScript script;
            script.Then(ModalScript::ChooseFile(path));
            if (m_encrypted)
                script.Then(ModalScript::TypePassword(QStringLiteral("sakura2026")));
            TriggerAction(w.dlg, "actionFileOpen");
            VERIFY_SCRIPT(script);
            QCOMPARE(w.edit()->text(), kNote);
            Key(w.edit(), Qt::Key_A, Qt::ControlModifier);
            Key(w.edit(), Qt::Key_C, Qt::ControlModifier);
            QVERIFY(clipboard->ownsClipboard());
            QVERIFY(clipboard->ownsSelection());
        }
        QCOMPARE(clipboard->ownsClipboard(), !m_encrypted);
        QCOMPARE(clipboard->ownsSelection(), !m_encrypted);
        m_ran = true;
    }

public:
    bool m_ran = false;

private:
    bool m_encrypted;
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    const bool encrypted = argc > 1 && std::string(argv[1]) == "encrypted";
    QTemporaryDir folder;
    const QString record = folder.filePath(QStringLiteral("record"));
    int status = 0;
    bool ran = false;
    {
        const Manager manager(record);
        if (!manager.Ready()) {
            std::fputs("FAIL!  : the test clipboard manager did not start\n", stderr);
            return 1;
        }
        {
            int toolkitArgc = 1;
            QApplication application(toolkitArgc, argv);
            TestSecretCopiesAtExit test(encrypted, folder.path());
            status = QTest::qExec(&test, 1, argv);
            ran = test.m_ran;
        } // the toolkit hands what the program still offers to the manager here
    }
    if (status != 0 || !ran)
        return status != 0 ? status : 0;
    QFile kept(record);
    const QByteArray handed = kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
    const QByteArray expected = encrypted ? QByteArray() : "SAVE_TARGETS\n" + kNote.toUtf8();
    if (handed != expected) {
        std::fprintf(stderr, "FAIL!  : the clipboard manager was handed \"%s\", not \"%s\"\n", handed.constData(),
                     expected.constData());
        return 1;
    }
    std::printf("PASS   : the clipboard manager was handed \"%s\"\n", handed.constData());
    return 0;
}

#include "tst_secret_copies_at_exit.moc"
