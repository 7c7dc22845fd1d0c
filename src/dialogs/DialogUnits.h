#pragma once

#include <QFont>
#include <QRect>

// Converts dialog units to pixels from a font's average character width and height, the
// way dialog templates are laid out: a horizontal unit is a quarter of the average width,
// a vertical unit an eighth of the height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};
