#include "dialogs/TemplateDialog.h"

#include "dialogs/DialogBuilder.h"
#include "dialogs/DialogFonts.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/MenuBarKeys.h"
#include "dialogs/WindowPlacement.h"
#include "res/Resources.h"
#include "res/resource.h"
#include "res/Texts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <string_view>

namespace {

Qt::WindowFlags WindowFlagsFor(const DialogTemplate& t)
{
    Qt::WindowFlags flags = (t.flags & kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.flags & kWindowMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.flags & kMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

int MenuBarHeight(QMenuBar* menuBar, int width)
{
    if (menuBar == nullptr)
        return 0;
    const int height = menuBar->heightForWidth(width);
    return height > 0 ? height : menuBar->sizeHint().height();
}

} // namespace

TemplateDialog::TemplateDialog(int templateId, QWidget* owner)
    : QDialog(owner), m_template(*FindDialogTemplate(templateId)), m_font(FontFromTemplate(m_template.font))
{
    setWindowFlags(WindowFlagsFor(m_template));
    setWindowTitle(QString::fromUtf8(m_template.caption));
    const DialogUnits units(m_font);

    m_client = new QWidget(this);
    m_client->setFont(m_font);
    m_client->installEventFilter(this);
    if (const MenuTemplate* menu = FindMenuTemplate(m_template.menuId)) {
        m_menuBar = BuildMenuBar(*menu, this);
        EnableMenuBarKeys(m_menuBar, this);
    }

    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = BuildControl(control, m_client);
        widget->setGeometry(units.ToPixels(control.x, control.y, control.cx, control.cy));
        if (control.flags & kEndsWithOk)
            connect(qobject_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this] { OnOK(); });
        if (control.flags & kEndsWithCancel)
            connect(qobject_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this] { OnCancel(); });
        m_controlOrder.push_back(widget);
    }
    // The first control lies on top.
    for (auto it = m_controlOrder.rbegin(); it != m_controlOrder.rend(); ++it)
        (*it)->raise();
    QWidget* previous = nullptr;
    for (QWidget* widget : m_controlOrder) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    if (m_template.flags & kWindowMenu)
        BuildWindowMenu();

    const QSize client = templateClientSize();
    const QSize window(client.width(), client.height() + MenuBarHeight(m_menuBar, client.width()));
    if (m_template.flags & kResizable)
        resize(window);
    else
        setFixedSize(window);
    m_lastClientSize = client;
    if (m_menuBar != nullptr)
        m_menuBar->setGeometry(0, 0, window.width(), window.height() - client.height());
    m_client->setGeometry(0, window.height() - client.height(), client.width(), client.height());
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::BuildWindowMenu()
{
    m_windowMenu = new QMenu(this);
    QAction* minimize = m_windowMenu->addAction(QString::fromUtf8(res::kWindowMenuMinimize), this,
                                                &QWidget::showMinimized);
    minimize->setObjectName(QString::fromLatin1(IDM_MINIMIZE));
    minimize->setVisible((m_template.flags & kMinimizeBox) != 0);
    m_windowMenu->addAction(QString::fromUtf8(res::kWindowMenuClose), this, [this] { OnClose(); })
        ->setObjectName(QString::fromLatin1(IDM_CLOSE));

    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this,
            [this] { m_windowMenu->popup(m_client->mapToGlobal(QPoint(0, 0))); });
    // The window menu opens from the menu bar too, having no caption button of its own here.
    if (m_menuBar != nullptr) {
        m_menuBar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_menuBar, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { m_windowMenu->popup(m_menuBar->mapToGlobal(pos)); });
    }
}

int TemplateDialog::DoModal()
{
    Create();
    CentreWithoutVisibleOwner(this);
    return exec();
}

void TemplateDialog::Create()
{
    if (m_created)
        return;
    m_created = true;
    if (OnInitDialog())
        FocusFirstTabStop();
}

QSize TemplateDialog::templateClientSize() const
{
    return DialogUnits(m_font).ToPixels(0, 0, m_template.cx, m_template.cy).size();
}

QRect TemplateDialog::templateRect(const char* name) const
{
    for (const ControlTemplate& c : m_template.controls)
        if (std::string_view(c.name) == name)
            return DialogUnits(m_font).ToPixels(c.x, c.y, c.cx, c.cy);
    return {};
}

void TemplateDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        OnCancel();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        const auto buttons = findChildren<QPushButton*>();
        auto def = std::find_if(buttons.begin(), buttons.end(),
                                [](QPushButton* b) { return b->isDefault() && b->isVisible(); });
        if (def != buttons.end())
            (*def)->click();
        else
            OnOK();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TemplateDialog::closeEvent(QCloseEvent* event)
{
    // The dialog decides; the window ends only through done().
    event->ignore();
    if (isVisible())
        OnClose();
}

void TemplateDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized())
        m_lastClientSize = QSize(0, 0);
    else
        ClientSizeChanged();
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize && !isMinimized())
        ClientSizeChanged();
    return QDialog::eventFilter(watched, event);
}

void TemplateDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_client == nullptr)
        return;
    const int menuHeight = MenuBarHeight(m_menuBar, width());
    if (m_menuBar != nullptr)
        m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void TemplateDialog::ClientSizeChanged()
{
    const QSize size = m_client->size();
    if (size == m_lastClientSize)
        return;
    m_lastClientSize = size;
    OnSize(size);
}

void TemplateDialog::FocusFirstTabStop()
{
    for (QWidget* widget : m_controlOrder) {
        if (widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()) {
            widget->setFocus();
            return;
        }
    }
}
