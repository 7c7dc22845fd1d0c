#include "ui/DocumentPaths.h"

QString LowerAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return text;
}

QString ExtensionAfterLastDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

bool IsEncryptedNotePath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString extension = dot < 0 ? path : LowerAscii(path.mid(dot + 1));
    return extension == QStringLiteral("enc");
}
