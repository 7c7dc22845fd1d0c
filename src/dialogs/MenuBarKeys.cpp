#include "dialogs/MenuBarKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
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

// F10 opens the first menu as Alt and Down do: the toolkit's bar takes the focus only for Alt
// alone, and a bar without it gives the focus back to the window's field between menus, where a
// screen reader then announces the field for each menu the arrows reach. The bar is given Alt
// alone as it sees it (the override of the press, then the release, through the window it
// watches), then Down.
void OpenFirstMenuAsAltDoes(QMenuBar* menuBar)
{
    QWidget* window = menuBar->parentWidget();
    if (window == nullptr || menuBar->actions().isEmpty())
        return;
    if (!menuBar->hasFocus()) {
        // A key event of Alt itself reports Alt toggled from the state it was made with.
        QKeyEvent altOverride(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &altOverride);
        QKeyEvent altRelease(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &altRelease);
    }
    if (!menuBar->hasFocus()) {
        // A style without keyboard navigation of the bar: the menu opens all the same.
        menuBar->setActiveAction(menuBar->actions().value(0));
        return;
    }
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menuBar, &down);
}

} // namespace

void EnableMenuBarKeys(QMenuBar* menuBar, QWidget* window)
{
    auto* style = new KeyboardMenuBarStyle;
    style->setParent(menuBar);
    menuBar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, menuBar, [menuBar] { OpenFirstMenuAsAltDoes(menuBar); });
}
