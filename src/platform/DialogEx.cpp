/*
 * Turns a dialog template into a live Qt dialog and routes its input through one command path.
 * Create() builds the controls once, then OnInitDialog() loads the data and records the geometry
 * that the dynamic layout measures from. Button clicks and menu items go to OnCommand(), which
 * asks the command table first and falls back to OnOK() and OnCancel(); these end the dialog
 * through EndDialog(). Size changes arrive as resize events of the client area, which move the
 * controls and then call OnSize(). m_controlOrder keeps the template's order, which ties a control
 * to its layout ratios and start rectangle.
 */
#include "platform/DialogEx.h"

#include "platform/Application.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"
#include "editor/view/TextEditor.h"
#include "platform/SingleLineEdit.h"
#include "platform/SystemMenu.h"
#include "platform/WindowPlacement.h"
#include "res/Resources.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace {

Qt::WindowFlags WindowFlagsFor(const DialogTemplate& t)
{
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    // CustomizeWindowHint switches off the toolkit's default caption buttons, so the window gets
    // just those that the style bits below ask for.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (t.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (t.style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QWidget* OwnerFor(QWidget* parent)
{
    return parent != nullptr ? parent : AfxGetMainWnd();
}

// A narrow window can wrap the menu bar onto more rows, so the height depends on the width; the
// size hint stands in when no positive height comes back.
int MenuBarHeight(QMenuBar* menuBar, int width)
{
    if (menuBar == nullptr)
        return 0;
    const int height = menuBar->heightForWidth(width);
    return height > 0 ? height : menuBar->sizeHint().height();
}

} // namespace

CDialogEx::CDialogEx(int templateId, QWidget* parent)
    : QDialog(OwnerFor(parent)), m_template(FindDialogTemplate(templateId)), m_parentWnd(parent)
{
    // An unknown template id leaves m_template null; Create() then returns false and DoModal() -1.
    if (m_template != nullptr)
        setWindowFlags(WindowFlagsFor(*m_template));
}

CDialogEx::~CDialogEx() = default;

int CDialogEx::DoModal()
{
    if (!Create())
        return -1;
    // Must follow Create(), which gives the window its size.
    CentreWithoutVisibleOwner(this);
    return exec();
}

bool CDialogEx::Create()
{
    if (m_template == nullptr)
        return false;
    if (m_created)
        return true;
    CreateFromTemplate();
    // Set before OnInitDialog(), so a nested Create() call from there returns at once instead of
    // building the controls twice.
    m_created = true;
    if (OnInitDialog())
        FocusFirstTabStop();
    return true;
}

// Calls done() directly, because accept() and reject() are overridden to send commands and would
// lead back to OnOK() and OnCancel().
void CDialogEx::EndDialog(int result)
{
    done(result);
}

void CDialogEx::CreateFromTemplate()
{
    const DialogTemplate& t = *m_template;
    setWindowTitle(QString::fromUtf8(t.caption));
    m_font = FontFromTemplate(t.font);
    const DialogUnits units(m_font);

    m_client = new QWidget(this);
    // The controls inherit this font from the client area, so their text matches the dialog units
    // computed from the same font. The menu bar is outside it and keeps its own.
    m_client->setFont(m_font);
    m_client->installEventFilter(this);
    if (t.menuId != 0)
        CreateMenuBar(t.menuId);

    for (const ControlTemplate& control : t.controls) {
        QWidget* widget = CreateControl(control);
        widget->setGeometry(units.ToPixels(control.x, control.y, control.cx, control.cy));
        widget->setVisible((control.style & WS_VISIBLE) != 0);
        // Every control goes into the order list, but one with id -1 stays out of the map and
        // cannot be found by GetDlgItem(). If an id occurs twice, the later control is the one
        // found.
        m_controlOrder.push_back(widget);
        if (control.id != -1)
            m_controls[control.id] = widget;
    }
    // The first control lies on top.
    for (auto it = m_controlOrder.rbegin(); it != m_controlOrder.rend(); ++it)
        (*it)->raise();
    // Chains the focusable controls in template order; labels and buttons without WS_TABSTOP are
    // passed over.
    QWidget* previous = nullptr;
    for (QWidget* widget : m_controlOrder) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }

    if (t.style & WS_SYSMENU) {
        m_systemMenu = new CSystemMenu([this](UINT id) { OnSysCommand(id, 0); }, this);
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { m_systemMenu->popup(m_client->mapToGlobal(QPoint(0, 0))); });
    }
    ApplyWindowStyle();

    const QSize client = units.ToPixels(0, 0, t.cx, t.cy).size();
    // The template's size covers the client area alone, so the menu bar is added on top: a client
    // 200 high with a bar of 22 gives a window of 222 and a client area starting at y = 22.
    const QSize window(client.width(), client.height() + MenuBarHeight(m_menuBar, client.width()));
    if (t.style & WS_THICKFRAME)
        resize(window);
    else
        setFixedSize(window);
    // ClientSizeChanged() compares with this, so a resize event that merely reports the template's
    // size does not reach OnSize().
    m_lastClientSize = client;
    if (m_menuBar != nullptr)
        m_menuBar->setGeometry(0, 0, window.width(), window.height() - client.height());
    m_client->setGeometry(0, window.height() - client.height(), client.width(), client.height());
}

QWidget* CDialogEx::CreateControl(const ControlTemplate& control)
{
    const QString text = QString::fromUtf8(control.text);
    const int id = control.id;
    switch (control.kind) {
    case ControlKind::Edit:
        if (control.style & ES_MULTILINE) {
            auto* edit = new TextEditor(m_client);
            edit->setText(text);
            connect(edit, &TextEditor::changed, this, [this, id] { OnCommand(EN_CHANGE, id); });
            connect(edit, &TextEditor::closeRequested, this, [this] { SendCloseRequest(); });
            return edit;
        } else {
            auto* edit = new CSingleLineEdit(m_client);
            edit->setText(text);
            if (control.style & ES_PASSWORD)
                edit->SetPasswordChar(u'*');
            // textEdited fires for the user's typing but not for setText(), so filling this field
            // from code sends no EN_CHANGE.
            connect(edit, &QLineEdit::textEdited, this, [this, id] { OnCommand(EN_CHANGE, id); });
            return edit;
        }
    case ControlKind::Button: {
        auto* button = new QPushButton(text, m_client);
        // An auto-default button would become the default on taking the focus, and keyPressEvent()
        // would then find a different default button than the template names.
        button->setAutoDefault(false);
        // The low four bits hold the button type as a number, not as separate flags, so they are
        // masked out and compared whole.
        button->setDefault((control.style & 0x0F) == BS_DEFPUSHBUTTON);
        button->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(BN_CLICKED, id); });
        return button;
    }
    case ControlKind::Static:
        break;
    }
    auto* label = new QLabel(m_client);
    if ((control.style & 0x1F) == SS_ICON) {
        label->setPixmap(QIcon(QString::fromUtf8(FindIconResource(control.iconId))).pixmap(32, 32));
    } else {
        label->setText(text);
        // Keeps text that looks like markup from being rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(((control.style & 0x1F) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    }
    return label;
}

void CDialogEx::CreateMenuBar(int menuId)
{
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (menu == nullptr)
        return;
    m_menuBar = new QMenuBar(this);
    // Keeps the bar inside the window, where the height calculations expect it.
    m_menuBar->setNativeMenuBar(false);
    for (const PopupMenuTemplate& popup : menu->popups) {
        QMenu* submenu = m_menuBar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItemTemplate& item : popup.items) {
            QAction* action = submenu->addAction(QString::fromUtf8(item.text));
            const UINT id = static_cast<UINT>(item.command);
            action->setData(id);
            // Sent with the same code as a button click, so one command table entry serves a menu
            // item and a button with the same id.
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(BN_CLICKED, id); });
        }
    }
    // The window menu opens from the menu bar, having no caption button of its own here.
    m_menuBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_menuBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Tested when the menu is requested, since the menu bar is built before m_systemMenu is
        // set.
        if (m_systemMenu != nullptr)
            m_systemMenu->popup(m_menuBar->mapToGlobal(pos));
    });
}

void CDialogEx::ApplyWindowStyle()
{
    if (m_systemMenu != nullptr && !(m_template->style & WS_MINIMIZEBOX))
        m_systemMenu->actions().front()->setVisible(false);
}

QWidget* CDialogEx::GetDlgItem(int id) const
{
    auto it = m_controls.find(id);
    return it != m_controls.end() ? it->second : nullptr;
}

// An unknown id makes the search stop at the end, giving an index past the last rectangle and so
// an empty QRect. The same happens before OnInitDialog() has recorded the rectangles.
QRect CDialogEx::StartRect(int id) const
{
    const auto it = std::find(m_controlOrder.begin(), m_controlOrder.end(), GetDlgItem(id));
    const auto index = static_cast<std::size_t>(it - m_controlOrder.begin());
    return index < m_startRects.size() ? m_startRects[index] : QRect();
}

QString CDialogEx::GetDlgItemText(int id) const
{
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<TextEditor*>(widget))
        return edit->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    return {};
}

void CDialogEx::SetDlgItemText(int id, const QString& text)
{
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<TextEditor*>(widget))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
}

// A table entry replaces the default handling, even for IDOK and IDCANCEL. Without an entry,
// notifications other than BN_CLICKED are dropped.
void CDialogEx::OnCommand(UINT code, UINT id)
{
    if (m_commands.Dispatch(code, id) || code != BN_CLICKED)
        return;
    if (id == static_cast<UINT>(IDOK))
        OnOK();
    else if (id == static_cast<UINT>(IDCANCEL))
        OnCancel();
}

// An override has to call this, or the start rectangles stay empty and the dynamic layout never
// begins. Controls moved before the call are recorded at their new places.
bool CDialogEx::OnInitDialog()
{
    DoDataExchange(false);
    m_startClientSize = m_client->size();
    m_startRects.clear();
    for (QWidget* widget : m_controlOrder)
        m_startRects.push_back(widget->geometry());
    m_layoutStarted = !m_template->layout.empty();
    return true;
}

void CDialogEx::OnOK()
{
    DoDataExchange(true);
    EndDialog(IDOK);
}

void CDialogEx::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialogEx::OnClose()
{
    OnCommand(BN_CLICKED, IDCANCEL);
}

void CDialogEx::OnSysCommand(UINT nID, std::intptr_t /*lParam*/)
{
    // The low four bits are not part of the command: 0xF023 is handled as 0xF020.
    switch (nID & 0xFFF0) {
    case SC_MINIMIZE:
        showMinimized();
        break;
    case SC_RESTORE:
        showNormal();
        break;
    case SC_CLOSE:
        SendCloseRequest();
        break;
    default:
        break;
    }
}

// Passes unhandled keys to QWidget, not QDialog, whose own Enter and Escape handling would bypass
// these rules. Enter with Ctrl, Shift or Alt is not treated as a button press; the keypad's Enter
// is.
void CDialogEx::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        OnCommand(BN_CLICKED, IDCANCEL);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            focused->click();
            return;
        }
        const auto buttons = findChildren<QPushButton*>();
        auto def = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault() && b->isVisible(); });
        // click() does nothing on a disabled button, so a disabled default button also blocks
        // Enter from reaching OK.
        if (def != buttons.end())
            (*def)->click();
        else
            OnCommand(BN_CLICKED, IDOK);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDialogEx::closeEvent(QCloseEvent* event)
{
    // The handler decides; the window ends only through EndDialog().
    event->ignore();
    if (isVisible())
        SendCloseRequest();
}

// Toolkit code that rejects the dialog thus runs the Cancel command and does not close the window
// by itself.
void CDialogEx::reject()
{
    OnCommand(BN_CLICKED, IDCANCEL);
}

void CDialogEx::accept()
{
    OnCommand(BN_CLICKED, IDOK);
}

void CDialogEx::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || m_client == nullptr)
        return;
    if (isMinimized()) {
        // No restored window has this size, so coming back at the old size still counts as a
        // change and OnSize() hears of it.
        m_lastClientSize = QSize(0, 0);
        OnSize(SIZE_MINIMIZED, 0, 0);
    } else {
        ClientSizeChanged();
    }
}

bool CDialogEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize && !isMinimized())
        ClientSizeChanged();
    return QDialog::eventFilter(watched, event);
}

// Setting the client area's geometry triggers its resize event, which eventFilter() turns into
// ClientSizeChanged().
void CDialogEx::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_client == nullptr)
        return;
    const int menuHeight = MenuBarHeight(m_menuBar, width());
    if (m_menuBar != nullptr)
        m_menuBar->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
}

void CDialogEx::ClientSizeChanged()
{
    const QSize size = m_client->size();
    if (size == m_lastClientSize)
        return;
    m_lastClientSize = size;
    // The layout runs first, so an OnSize() override finds the controls already placed and may
    // adjust them.
    if (m_layoutStarted)
        RunDynamicLayout(size);
    OnSize(SIZE_RESTORED, size.width(), size.height());
}

// Ratios are percentages of the growth since set-up: if the client widens from 300 to 400, dx is
// 100, and moveX 50 shifts a control right by 50. Below the starting size the growth counts as 0.
// Working from the start rectangles keeps rounding from adding up over many resizes.
void CDialogEx::RunDynamicLayout(QSize client)
{
    const int dx = std::max(client.width(), m_startClientSize.width()) - m_startClientSize.width();
    const int dy = std::max(client.height(), m_startClientSize.height()) - m_startClientSize.height();
    const auto& ratios = m_template->layout;
    for (std::size_t i = 0; i < ratios.size() && i < m_controlOrder.size(); ++i) {
        const LayoutRatios& r = ratios[i];
        if (r.moveX == 0 && r.moveY == 0 && r.sizeX == 0 && r.sizeY == 0)
            continue;
        const QRect& start = m_startRects[i];
        m_controlOrder[i]->setGeometry(start.x() + dx * r.moveX / 100, start.y() + dy * r.moveY / 100,
                                       start.width() + dx * r.sizeX / 100, start.height() + dy * r.sizeY / 100);
    }
}

void CDialogEx::FocusFirstTabStop()
{
    for (QWidget* widget : m_controlOrder) {
        // Uses isHidden(), because isVisible() is false for every control until the dialog itself
        // is shown.
        if (widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()) {
            widget->setFocus();
            return;
        }
    }
}
