#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

enum class Command { New, Open, Drop };
enum class Before { Unsaved, Empty, Unchanged };

struct State {
    QString text, path;
    bool modified;
    bool operator==(const State&) const = default;
};

State StateOf(const MainWindow& w)
{
    return {w.edit()->text(), w.dlg.m_strFilePath, w.dlg.m_bModified};
}

const QString kQuestion = QStringLiteral("変更内容を保存しますか？");

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Before)

// New, Open and a dropped file put another text in the note's place: unsaved text is asked
// about first, as Exit does; an empty or unchanged note goes without a question.
class TestReplacingANote : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void unsavedTextIsAskedAboutFirst_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Before>("before");
        QTest::addColumn<QString>("answer"); // "" when nothing is asked; "no", "cancel", "yes", "yes, save cancelled"
        const std::pair<Command, const char*> commands[] = {
            {Command::New, "New"}, {Command::Open, "Open"}, {Command::Drop, "drop"}};
        for (const auto& [command, name] : commands) {
            const auto row = [name = name](const char* what) -> QTestData& {
                return QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))));
            };
            row("unsaved, No") << command << Before::Unsaved << "no";
            row("unsaved, Cancel") << command << Before::Unsaved << "cancel";
            row("unsaved, Yes") << command << Before::Unsaved << "yes";
            row("unsaved, Yes, Save As cancelled") << command << Before::Unsaved << "yes, save cancelled";
            row("empty after New") << command << Before::Empty << "";
            row("unchanged since opened") << command << Before::Unchanged << "";
        }
    }

    void unsavedTextIsAskedAboutFirst()
    {
        QFETCH(Command, command);
        QFETCH(Before, before);
        QFETCH(QString, answer);
        QTemporaryDir dir;
        const QString next = dir.filePath(QStringLiteral("next.txt"));
        const QString saved = dir.filePath(QStringLiteral("saved.txt"));
        WriteBytes(next, "next");

        MainWindow w;
        if (before == Before::Unsaved) {
            TypeText(w.edit(), QStringLiteral("unsaved"));
        } else if (before == Before::Empty) {
            w.dlg.OnFileNew();
        } else {
            const QString old = dir.filePath(QStringLiteral("old.txt"));
            WriteBytes(old, "old");
            w.dlg.OpenChosenFile(old);
        }
        const State start = StateOf(w);

        ModalScript script;
        if (answer == QStringLiteral("no"))
            script.Then(ModalScript::Press(QMessageBox::No));
        else if (answer == QStringLiteral("cancel"))
            script.Then(ModalScript::Press(QMessageBox::Cancel));
        else if (answer.startsWith(QStringLiteral("yes")))
            script.Then(ModalScript::Press(QMessageBox::Yes));
        if (answer == QStringLiteral("yes"))
            script.Then(ModalScript::ChooseFile(saved));
        else if (answer == QStringLiteral("yes, save cancelled"))
            script.Then(ModalScript::Cancel());
        const bool goesOn = answer != QStringLiteral("cancel") && answer != QStringLiteral("yes, save cancelled");
        // Open asks before its file dialog, which comes only when the note may go.
        if (goesOn && command == Command::Open)
            script.Then(ModalScript::ChooseFile(next));

        if (command == Command::New) {
            TriggerAction(w.dlg, "actionFileNew");
        } else if (command == Command::Open) {
            TriggerAction(w.dlg, "actionFileOpen");
        } else {
            const auto data = FileDrag({QUrl::fromLocalFile(next)});
            QVERIFY(DragAndDrop(w.edit()->viewport(), data.get()));
            QTRY_VERIFY(script.AllStepsUsed());
            QTest::qWait(50);
        }
        VERIFY_SCRIPT(script);

        QCOMPARE(!script.Log().isEmpty() && script.Log().first().endsWith(kQuestion), !answer.isEmpty());
        if (!goesOn)
            QCOMPARE(StateOf(w), start);
        else if (command == Command::New)
            QCOMPARE(StateOf(w), (State{QString(), QString(), true}));
        else
            QCOMPARE(StateOf(w), (State{QStringLiteral("next"), next, false}));
        QCOMPARE(ReadBytes(saved),
                 answer == QStringLiteral("yes") ? QByteArray("\xEF\xBB\xBF"
                                                              "unsaved")
                                                 : QByteArray());
    }
};

QTEST_MAIN(TestReplacingANote)
#include "tst_replacing_a_note.moc"
