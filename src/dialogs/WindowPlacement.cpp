#include "dialogs/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void CentreWithoutVisibleOwner(QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget();
    if ((owner == nullptr || !owner->isVisible()) && dialog->screen() != nullptr)
        dialog->move(dialog->screen()->availableGeometry().center() - dialog->rect().center());
}
