#include "platform/SystemMenu.h"

#include <utility>

CSystemMenu::CSystemMenu(CommandHandler handler, QWidget* parent)
    : QMenu(parent), m_handler(std::move(handler))
{
    AddCommand(SC_MINIMIZE, QStringLiteral("最小化(&N)"));
    AddCommand(SC_CLOSE, QStringLiteral("閉じる(&C)"));
}

void CSystemMenu::AppendMenu(UINT flags, UINT id, const QString& text)
{
    if (flags & MF_SEPARATOR)
        addSeparator();
    else
        AddCommand(id, text);
}

void CSystemMenu::AddCommand(UINT id, const QString& text)
{
    QAction* action = addAction(text);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { m_handler(id); });
}
