#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QLabel>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

struct State {
    QString text, path;
    bool modified;
    QString count;
    bool operator==(const State&) const = default;
};

State StateOf(const MainWindow& w)
{
    return {w.edit()->text(), w.dlg.m_strFilePath, w.dlg.m_bModified, w.countLabel()};
}

enum class Target { EditField, CountLabel };

QWidget* DropTarget(const MainWindow& w, Target target)
{
    return target == Target::EditField ? w.edit()->viewport() : w.dlg.CountLabel()->parentWidget();
}

} // namespace

Q_DECLARE_METATYPE(Target)

class TestFileDrops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetUpToolkit(); }

    void oneDroppedFileOpensAsWithOpen_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // written unless empty
        QTest::addColumn<QString>("password"); // typed into the password dialog, if any
        QTest::addColumn<QString>("message");  // the message shown, or empty
        QTest::addColumn<QString>("text");     // loaded text, or empty for nothing loaded
        const QByteArray note = NoteBytes(QStringLiteral("秘密のメモ"), QStringLiteral("pw"));
        QTest::newRow("text on the field") << Target::EditField << "memo.txt"
                                           << QByteArray("\xEF\xBB\xBF"
                                                         "abc")
                                           << ""
                                           << ""
                                           << "abc";
        QTest::newRow("note on the field") << Target::EditField << "n.ENC" << note << "pw"
                                           << ""
                                           << "秘密のメモ";
        QTest::newRow("text beside the field") << Target::CountLabel << "memo.md" << QByteArray("plain") << ""
                                               << ""
                                               << "plain";
        QTest::newRow("wrong password") << Target::EditField << "n.enc" << note << "no"
                                        << "復号に失敗しました。\nパスワードが正しいか確認してください。"
                                        << "";
        QTest::newRow("missing file") << Target::EditField << "gone.txt" << QByteArray() << ""
                                      << "ファイルを開けませんでした。"
                                      << "";
    }

    void oneDroppedFileOpensAsWithOpen()
    {
        QFETCH(Target, target);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        if (!bytes.isEmpty())
            WriteBytes(path, bytes);

        MainWindow w;
        TypeText(w.edit(), QStringLiteral("kept"));
        // As just saved: the drop opens without the question about unsaved changes.
        w.dlg.m_bModified = false;
        const State before = StateOf(w);
        ModalScript script;
        if (!password.isEmpty())
            script.Then(ModalScript::TypePassword(password));
        if (!message.isEmpty())
            script.Then(ModalScript::Press(QMessageBox::Ok));

        const auto data = FileDrag({QUrl::fromLocalFile(path)});
        QVERIFY(DragAndDrop(DropTarget(w, target), data.get()));
        // The file opens once the drop is over.
        QCOMPARE(StateOf(w), before);
        QTRY_VERIFY(script.AllStepsUsed());
        QTest::qWait(20);
        VERIFY_SCRIPT(script);
        if (!message.isEmpty())
            QVERIFY2(script.Log().last().endsWith(message), qPrintable(script.Log().last()));
        const State after = text.isEmpty()
            ? before
            : State{text, path, false, QStringLiteral("文字数：%1文字").arg(text.size())};
        QCOMPARE(StateOf(w), after);
        if (!text.isEmpty())
            QCOMPARE(w.dlg.windowTitle(), path);
    }

    void otherUrlDropsAreRefusedAndChangeNothing()
    {
        QTemporaryDir folder;
        const QString a = folder.filePath(QStringLiteral("a.txt"));
        const QString b = folder.filePath(QStringLiteral("b.txt"));
        WriteBytes(a, "a");
        WriteBytes(b, "b");
        const QList<QList<QUrl>> drags = {
            {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)},
            {QUrl(QStringLiteral("https://example.org/a.txt"))},
            {QUrl(QStringLiteral("sftp://host/home/a.txt"))},
            {},
        };
        for (Target target : {Target::EditField, Target::CountLabel}) {
            for (const QList<QUrl>& urls : drags) {
                MainWindow w;
                TypeText(w.edit(), QStringLiteral("unsaved"));
                const State before = StateOf(w);
                ModalScript nothing;
                const auto data = FileDrag(urls);
                QVERIFY(!DragAndDrop(DropTarget(w, target), data.get()));
                QTest::qWait(20);
                VERIFY_SCRIPT(nothing);
                QCOMPARE(StateOf(w), before);
            }
        }
    }

    void droppedTextIsInsertedAsText()
    {
        MainWindow w;
        ModalScript nothing;
        QMimeData data;
        data.setText(QStringLiteral("/home/user/memo.txt"));
        QVERIFY(DragAndDrop(w.edit()->viewport(), &data));
        QTest::qWait(20);
        VERIFY_SCRIPT(nothing);
        QCOMPARE(w.edit()->text(), QStringLiteral("/home/user/memo.txt"));
        QVERIFY(w.dlg.m_bModified);
        QVERIFY(w.dlg.m_strFilePath.isEmpty());
    }
};

QTEST_MAIN(TestFileDrops)
#include "tst_file_drops.moc"
