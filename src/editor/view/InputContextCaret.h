#pragma once

#include <QRect>

class QWidget;

namespace view {

// The caret's rectangle to give the input method, in the widget's coordinates. Qt 6.4's IBus
// client hands IBus the caret on X11 in the toolkit's scaled coordinates where IBus expects the
// screen's pixels (6.8's scales it itself, as Fcitx 5's client always has; the versions between
// are taken as scaling it from 6.5 on): at a scale factor of 2 the candidate list opened at half
// the caret's position. There the caret is given moved and sized so that what IBus is handed is
// in the screen's pixels.
QRect CaretForInputContext(const QRect& caret, const QWidget& widget);

// A rectangle in the toolkit's scaled global coordinates, in the screen's pixels, for a screen
// whose top left corner is at screenOrigin (the same in both) and that is scaled by factor.
QRect InScreenPixels(const QRect& global, const QPoint& screenOrigin, qreal factor);

} // namespace view
