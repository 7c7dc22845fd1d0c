#include "GuiTesting.h"

#include "crypto/NoteContainer.h"
#include "editor/view/TextEditor.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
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

std::unique_ptr<QMimeData> FileDrag(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    data->setText(paths.join(u'\n'));
    return data;
}

bool DragAndDrop(QWidget* target, const QMimeData* data, QPoint pos)
{
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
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
