#pragma once

#include <QRect>

class QWidget;

namespace view {

// The caret's rectangle to give the input method, in the widget's coordinates. Qt before 6.5
// hands IBus the caret on X11 in the toolkit's scaled coordinates where IBus expects the
// screen's pixels (later versions scale it themselves, as Fcitx 5's client always has): at a
// scale factor of 2 the candidate list opened at half the caret's position. There the caret is
// given moved and sized so that what IBus is handed is in the screen's pixels.
QRect CaretForInputContext(const QRect& caret, const QWidget& widget);

// A rectangle in the toolkit's scaled global coordinates, in the screen's pixels, for a screen
// whose top left corner is at screenOrigin (the same in both) and that is scaled by factor.
QRect InScreenPixels(const QRect& global, const QPoint& screenOrigin, qreal factor);

} // namespace view
