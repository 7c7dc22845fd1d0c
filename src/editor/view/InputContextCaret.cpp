#include "editor/view/InputContextCaret.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

namespace view {

namespace {

bool IBusGetsScaledCoordinates()
{
    static const bool gets = QGuiApplication::platformName() == QLatin1String("xcb")
        && qEnvironmentVariable("QT_IM_MODULE") == QLatin1String("ibus")
        && QLibraryInfo::version() < QVersionNumber(6, 5);
    return gets;
}

} // namespace

QRect InScreenPixels(const QRect& global, const QPoint& screenOrigin, qreal factor)
{
    const QPointF topLeft = QPointF(global.topLeft() - screenOrigin) * factor + QPointF(screenOrigin);
    return QRect(topLeft.toPoint(), (QSizeF(global.size()) * factor).toSize());
}

QRect CaretForInputContext(const QRect& caret, const QWidget& widget)
{
    const QWindow* window = widget.window()->windowHandle();
    if (!IBusGetsScaledCoordinates() || window == nullptr || window->screen() == nullptr
        || window->devicePixelRatio() == 1)
        return caret;
    const QRect global(widget.mapToGlobal(caret.topLeft()), caret.size());
    const QRect pixels = InScreenPixels(global, window->screen()->geometry().topLeft(), window->devicePixelRatio());
    return QRect(caret.topLeft() + (pixels.topLeft() - global.topLeft()), pixels.size());
}

} // namespace view
