// The yardstick for opening a note: a bare plain-text edit field that reads a file as UTF-8
// and puts it in with setPlainText, titled with the file's name.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.setWindowTitle(QFileInfo(path).fileName());
    edit.resize(800, 600);
    edit.show();
    return app.exec();
}
