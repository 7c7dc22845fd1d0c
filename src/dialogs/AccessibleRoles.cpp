#include "dialogs/AccessibleRoles.h"

#include "dialogs/TemplateDialog.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface* ApplicationWindowAccessible(const QString& className, QObject* object)
{
    // Asked once per class up the hierarchy; answered at this class, before QDialog's turn.
    if (className != QLatin1StringView(TemplateDialog::staticMetaObject.className()))
        return nullptr;
    auto* dialog = qobject_cast<TemplateDialog*>(object);
    if (dialog == nullptr || dialog->windowType() != Qt::Window)
        return nullptr;
    return new QAccessibleWidget(dialog, QAccessible::Window);
}

} // namespace

void InstallAccessibleRoles()
{
    // The toolkit keeps each factory once, however often this runs.
    QAccessible::installFactory(ApplicationWindowAccessible);
}
