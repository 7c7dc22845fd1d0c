#include "GuiTesting.h"
#include "ModalScript.h"

#include "app/ToolkitSetUp.h"
#include "dialogs/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSettings SharedSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("QtProject"));
}

constexpr FileFilter kAllFiles[] = {{"すべてのファイル (*.*)", "*.*"}};

} // namespace

class TestFileDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The toolkit's shared settings go to a folder of this test, before anything reads them.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QVERIFY2(SharedSettings().fileName().startsWith(m_config.path()), qPrintable(SharedSettings().fileName()));
        SetUpToolkit();
    }

    void noteFoldersAreLeftOutOfTheSharedSettings()
    {
        // What another program left there stays.
        const QStringList otherHistory = {QStringLiteral("file:///srv/other")};
        {
            QSettings settings = SharedSettings();
            settings.setValue(QStringLiteral("FileDialog/history"), otherHistory);
            settings.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///srv/other"));
        }
        QTemporaryDir notes;
        const QString memo = QDir(notes.path()).filePath(QStringLiteral("memo.txt"));
        WriteBytes(memo, "abc");

        MainWindow w;
        ModalScript open;
        open.Then([&](QWidget* widget) {
            qobject_cast<QFileDialog*>(widget)->setDirectory(notes.path());
            ModalScript::ChooseFile(memo)(widget);
        });
        w.dlg.OnFileOpen();
        VERIFY_SCRIPT(open);
        QCOMPARE(w.dlg.m_strFilePath, memo);

        // While the program runs the next dialog starts where the last file was chosen.
        QString startFolder;
        ModalScript save;
        save.Then([&](QWidget* widget) {
            startFolder = qobject_cast<QFileDialog*>(widget)->directory().absolutePath();
            ModalScript::ChooseFile(QDir(notes.path()).filePath(QStringLiteral("copy.txt")))(widget);
        });
        w.dlg.OnFileSaveAs();
        VERIFY_SCRIPT(save);
        QCOMPARE(startFolder, QDir(notes.path()).absolutePath());

        const QSettings settings = SharedSettings();
        QCOMPARE(settings.value(QStringLiteral("FileDialog/history")).toStringList(), otherHistory);
        QCOMPARE(settings.value(QStringLiteral("FileDialog/lastVisited")).toString(),
                 QStringLiteral("file:///srv/other"));
        const QByteArray file = ReadBytes(settings.fileName());
        QVERIFY(!file.isEmpty());
        QVERIFY2(!file.contains(QFile::encodeName(notes.path())), file.constData());
    }

    void typeNamesAreJapaneseFromTheMimeDatabase()
    {
        QTemporaryDir folder;
        WriteBytes(QDir(folder.path()).filePath(QStringLiteral("memo.txt")), "abc");
        QString type;
        QString typeHeader;
        ModalScript script;
        script.Then([&](QWidget* widget) {
            auto* fileDialog = qobject_cast<QFileDialog*>(widget);
            fileDialog->setDirectory(folder.path());
            auto* model = fileDialog->findChild<QFileSystemModel*>();
            QVERIFY(model != nullptr);
            const QModelIndex root = model->index(folder.path());
            QTRY_COMPARE(model->rowCount(root), 1);
            type = model->index(0, 2, root).data().toString();
            typeHeader = model->headerData(2, Qt::Horizontal).toString();
            fileDialog->reject();
        });
        ChooseFileToOpen(nullptr, kAllFiles);
        VERIFY_SCRIPT(script);
        // The test runs in the C locale; the program's texts are Japanese whatever the locale.
        QCOMPARE(typeHeader, QStringLiteral("タイプ"));
        QCOMPARE(type, QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment());
        QVERIFY2(!type.isEmpty() && type.front().unicode() >= 0x3000, qPrintable(type));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
