#pragma once

#include "platform/CommandTable.h"
#include "platform/WinTypes.h"
#include "res/ResourceTypes.h"

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <vector>

class CSystemMenu;
class QMenuBar;

// A dialog built from a dialog template of the resources. DoModal() creates the controls,
// runs OnInitDialog() before the window is first shown, and returns the result given to
// EndDialog(): IDOK, IDCANCEL, or -1 when the template does not exist.
//
// Enter presses the focused push button, else the default push button, else OK; Escape is
// Cancel, but in a multi-line edit field it is a close request, like the close box.
class CDialogEx : public QDialog {
    Q_OBJECT
public:
    // Without a parent the main window owns the dialog.
    explicit CDialogEx(int templateId, QWidget* parent = nullptr);
    ~CDialogEx() override;

    int DoModal();
    // Creates the controls and runs OnInitDialog() without entering a modal loop.
    bool Create();
    void EndDialog(int result);

    QWidget* GetDlgItem(int id) const;
    QString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const QString& text);
    void SetWindowText(const QString& text) { setWindowTitle(text); }

    // The parent passed at construction, which may be none.
    QWidget* GetParentWnd() const { return m_parentWnd; }
    // The window menu, or nullptr for a window without one.
    CSystemMenu* GetSystemMenu() const { return m_systemMenu; }
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    // The area below the menu bar that holds the controls.
    QWidget* ClientArea() const { return m_client; }
    const QFont& DialogFont() const { return m_font; }
    // The client size and a control's rectangle as the template set them up.
    QSize StartClientSize() const { return m_startClientSize; }
    QRect StartRect(int id) const;

    // Sends a command or control notification through the command table.
    void OnCommand(UINT code, UINT id);
    // The window is asked to close (close box, window menu, Alt+F4, Escape in the edit field).
    void SendCloseRequest() { OnClose(); }
    void SendSysCommand(UINT id) { OnSysCommand(id, 0); }

protected:
    CommandTable& Commands() { return m_commands; }

    // Runs the data exchange into the controls and starts the dynamic layout. True asks for
    // the focus on the first control that takes it.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(bool /*saveAndValidate*/) {}
    virtual void OnOK();
    virtual void OnCancel();
    // Default: the Cancel command.
    virtual void OnClose();
    virtual void OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {}
    // Default processing: minimise, restore and close.
    virtual void OnSysCommand(UINT nID, std::intptr_t lParam);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void CreateFromTemplate();
    QWidget* CreateControl(const ControlTemplate& control);
    void CreateMenuBar(int menuId);
    void ApplyWindowStyle();
    void RunDynamicLayout(QSize client);
    void ClientSizeChanged();
    void FocusFirstTabStop();

    const DialogTemplate* m_template;
    QWidget* m_parentWnd;
    QFont m_font;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    CSystemMenu* m_systemMenu = nullptr;
    std::map<int, QWidget*> m_controls;
    std::vector<QWidget*> m_controlOrder;
    CommandTable m_commands;
    bool m_created = false;

    // Dynamic layout: client size and control rectangles at set-up.
    QSize m_startClientSize;
    std::vector<QRect> m_startRects;
    bool m_layoutStarted = false;
    QSize m_lastClientSize;
};
