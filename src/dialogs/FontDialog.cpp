#include "dialogs/FontDialog.h"

#include <QFontDialog>
#include <QFontInfo>

namespace {

// What a font choice carries: the face, size and styles, nothing else of the font.
QFont Description(const QFont& font)
{
    QFont result(font.family());
    if (font.pixelSize() > 0)
        result.setPixelSize(font.pixelSize());
    else
        result.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF());
    result.setWeight(font.weight());
    result.setItalic(font.italic());
    result.setUnderline(font.underline());
    result.setStrikeOut(font.strikeOut());
    return result;
}

} // namespace

std::optional<QFont> ChooseFont(QWidget* owner, const QFont& current)
{
    QFont initial = Description(current);
    // Start on the face that is really drawn, so the list shows it selected.
    initial.setFamily(QFontInfo(initial).family());

    QFontDialog dialog(initial, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Description(dialog.selectedFont());
}
