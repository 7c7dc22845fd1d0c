#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The application object: one per process. Run() keeps the process out of core dumps,
// captures the command line exactly as given, starts the toolkit and calls InitInstance once.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance() = 0;

    int Run(int argc, char** argv);

    // The arguments as the process got them, the program itself first. The toolkit never
    // sees them, so "-style" is an ordinary argument.
    const QStringList& Arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
};

CWinApp* AfxGetApp();

// The window that owns message boxes and dialogs shown without a parent.
QWidget* AfxGetMainWnd();
void AfxSetMainWnd(QWidget* window);

// The executable's file name without directory and extension: the caption of message boxes.
QString AfxGetAppName();

// The arguments of argv as strings.
QStringList CaptureArguments(int argc, char** argv);

// Japanese translation of the toolkit's own texts, font substitutions, accessible roles and
// the window icon.
// Run() does this; tests that make their own application call it themselves.
void InitPlatform();
