#include "dialogs/DialogBuilder.h"

#include "dialogs/SingleLineEdit.h"
#include "editor/view/TextEditor.h"
#include "res/Resources.h"

#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace {

QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent)
{
    const QString text = QString::fromUtf8(control.text);
    switch (control.kind) {
    case ControlKind::TextEditor: {
        auto* edit = new TextEditor(parent);
        edit->setText(text);
        return edit;
    }
    case ControlKind::LineEdit: {
        auto* edit = new CSingleLineEdit(parent);
        edit->setText(text);
        if (control.flags & kMasked)
            edit->SetPasswordChar(u'*');
        return edit;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        button->setDefault((control.flags & kDefaultButton) != 0);
        button->setFocusPolicy((control.flags & kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        return button;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setPixmap(QIcon(QString::fromUtf8(FindIconResource(control.iconId))).pixmap(32, 32));
        return label;
    }
    case ControlKind::Label: break;
    }
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(((control.flags & kCentred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return label;
}

} // namespace

QWidget* BuildControl(const ControlTemplate& control, QWidget* parent)
{
    QWidget* widget = MakeWidget(control, parent);
    widget->setObjectName(QString::fromLatin1(control.name));
    if (control.accessibleName != nullptr)
        widget->setAccessibleName(QString::fromUtf8(control.accessibleName));
    if (control.accessibleDescription != nullptr)
        widget->setAccessibleDescription(QString::fromUtf8(control.accessibleDescription));
    return widget;
}

QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent)
{
    auto* menuBar = new QMenuBar(parent);
    menuBar->setNativeMenuBar(false);
    for (const PopupMenuTemplate& popup : menu.popups) {
        QMenu* submenu = menuBar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItemTemplate& item : popup.items)
            submenu->addAction(QString::fromUtf8(item.text))->setObjectName(QString::fromLatin1(item.name));
    }
    return menuBar;
}
