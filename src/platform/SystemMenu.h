#pragma once

#include "platform/WinTypes.h"

#include <QMenu>

#include <functional>

// The window menu: Minimise and Close, followed by what the program appends. Each item
// sends its command value to the handler given at construction.
class CSystemMenu : public QMenu {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(UINT)>;

    CSystemMenu(CommandHandler handler, QWidget* parent);

    void AppendMenu(UINT flags, UINT id = 0, const QString& text = {});

private:
    void AddCommand(UINT id, const QString& text);

    CommandHandler m_handler;
};
