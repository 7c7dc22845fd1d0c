#include "GuiTesting.h"

#include "crypto/NoteContainer.h"
#include "editor/view/TextEditor.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>

MainWindow::MainWindow()
{
    dlg.Create();
    dlg.show();
}

TextEditor* MainWindow::edit() const
{
    return dlg.EditField();
}

QString MainWindow::countLabel() const
{
    return dlg.CountLabel()->text();
}

void TriggerAction(QWidget& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action != nullptr, name);
    action->trigger();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray NoteBytes(const QString& text, const QString& password)
{
    std::vector<std::uint8_t> bytes;
    if (!EncryptNote(text.toStdU16String(), password.toStdU16String(), bytes))
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
