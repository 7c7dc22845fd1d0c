#include "dialogs/DialogFonts.h"

#include <QStringList>

void InstallFontSubstitutions()
{
    // The emoji face comes last so that symbols such as the eye still find a glyph.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                               QStringList{QStringLiteral("IPAPMincho"), QStringLiteral("Noto Color Emoji")});
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"),
                               QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Color Emoji")});
}

QFont FontFromTemplate(const DialogFontTemplate& font)
{
    QFont result(QString::fromUtf8(font.face));
    result.setPointSize(font.pointSize);
    // Weight 0 means the face's normal weight.
    result.setWeight(font.weight > 0 ? static_cast<QFont::Weight>(font.weight) : QFont::Normal);
    result.setItalic(font.italic);
    return result;
}
