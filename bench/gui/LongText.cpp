#include "LongText.h"

QString LongText(qsizetype bytes)
{
    const QString line = QString(78, QChar(u'あ')) + QStringLiteral("\r\n");
    const qsizetype lines = bytes / (78 * 3 + 2);
    QString text;
    text.reserve(lines * line.size());
    for (qsizetype i = 0; i < lines; ++i)
        text += line;
    return text;
}
