#pragma once

#include "res/ResourceTypes.h"

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QSize>

#include <vector>

class QMenu;
class QMenuBar;

// A dialog built from a dialog template of the resources: its frame, menu bar, window menu and
// controls exist once it is constructed, found by their object names. DoModal() runs
// OnInitDialog() before the window is first shown.
//
// Enter presses the focused push button, else the default push button, else OK; Escape is
// Cancel. The close box, Close in the window menu and Alt+F4 are a close request (OnClose()).
// A menu bar is reached from the keyboard by F10 and by Alt alone.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    // The template must exist; owner owns the dialog (and centres it) when given.
    TemplateDialog(int templateId, QWidget* owner);
    ~TemplateDialog() override;

    // Shows the dialog modally: QDialog::Accepted or Rejected, or what done() was given.
    int DoModal();
    // Runs OnInitDialog() without a modal loop; DoModal() does it first.
    void Create();

    template <class T> T* Find(const char* name) const { return findChild<T*>(QString::fromLatin1(name)); }

    // The window menu (Alt+Space, or a right click on the menu bar), or nullptr without one.
    QMenu* windowMenu() const { return m_windowMenu; }
    QMenuBar* menuBar() const { return m_menuBar; }
    // The area below the menu bar that holds the controls.
    QWidget* clientArea() const { return m_client; }
    const QFont& dialogFont() const { return m_font; }
    // The client size and a control's rectangle in pixels as the template gives them.
    QSize templateClientSize() const;
    QRect templateRect(const char* name) const;

protected:
    // True asks for the focus on the first control that takes it.
    virtual bool OnInitDialog() { return true; }
    // OK and Cancel end the dialog as Accepted and Rejected.
    virtual void OnOK() { done(Accepted); }
    virtual void OnCancel() { done(Rejected); }
    // The close request: Cancel unless a dialog decides otherwise.
    virtual void OnClose() { OnCancel(); }
    // The client area's new size while the window is not minimised.
    virtual void OnSize(QSize /*client*/) {}

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }

private:
    void BuildWindowMenu();
    void ClientSizeChanged();
    void FocusFirstTabStop();

    const DialogTemplate& m_template;
    QFont m_font;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    std::vector<QWidget*> m_controlOrder;
    bool m_created = false;
    QSize m_lastClientSize;
};
