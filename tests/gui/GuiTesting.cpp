#include "GuiTesting.h"

#include "crypto/NoteContainer.h"
#include "platform/Application.h"
#include "editor/view/TextEditor.h"
#include "res/resource.h"

#include <QFile>
#include <QTest>

MainWindow::MainWindow()
{
    AfxSetMainWnd(&dlg);
    dlg.Create();
    dlg.show();
}

MainWindow::~MainWindow()
{
    AfxSetMainWnd(nullptr);
}

TextEditor* MainWindow::edit() const
{
    return dlg.EditField();
}

QString MainWindow::countLabel() const
{
    return dlg.GetDlgItemText(IDC_STATIC_COUNT);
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
