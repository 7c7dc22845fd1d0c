/*
 * Converts between QFont and logical font descriptions, scaling points to pixels by the primary
 * screen's DPI, or 96 without a screen.
 */
#include "platform/LogFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

LOGFONT LogFontFromFont(const QFont& font)
{
    LOGFONT lf;
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // Negative marks a character height: 10.5 points at 96 DPI give 10.5 * 96 / 72 = 14, stored as
    // -14. A size set in pixels is taken unscaled.
    lf.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -static_cast<std::int32_t>(std::lround(points * LogicalDpi() / 72.0));
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // At most 31 units are copied, so the zero-filled array keeps the terminator that
    // FontFromLogFont() reads up to.
    const QString face = font.family().left(31);
    std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), face.size(), lf.lfFaceName);
    return lf;
}

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    const QString face = QString::fromUtf16(lf.lfFaceName);
    if (!face.isEmpty())
        font.setFamily(face);
    if (lf.lfHeight != 0)
        font.setPointSizeF(std::abs(lf.lfHeight) * 72.0 / LogicalDpi());
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}
