#include "dialogs/MenuBarKeys.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {

// The application style draws a menu bar item highlighted only while its menu is open, so a bar
// reached by Alt would show nothing of where the arrows are. While the bar has the focus, its
// current item is drawn as an open one.
class KeyboardMenuBarStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget != nullptr && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem current(*item);
                current.state |= State_Sunken;
                QProxyStyle::drawControl(element, &current, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void EnableMenuBarKeys(QMenuBar* menuBar, QWidget* window)
{
    auto* style = new KeyboardMenuBarStyle;
    style->setParent(menuBar);
    menuBar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, menuBar,
                     [menuBar] { menuBar->setActiveAction(menuBar->actions().value(0)); });
}
