#include "app/SorikaiApp.h"

#include "app/ToolkitSetUp.h"
#include "session/SessionManagerAddress.h"
#include "ui/SessionWatch.h"
#include "ui/SorikaiDlg.h"

#include <QApplication>
#include <QFile>

int CSorikaiApp::Run(int argc, char** argv)
{
    m_arguments = CaptureArguments(argc, argv);
    // Before the toolkit starts, whose own session client would answer a logout at once.
    m_sessionManager = TakeSessionManagerAddress();
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication application(toolkitArgc, argv);
    SetUpToolkit();
    InitInstance();
    return 0;
}

bool CSorikaiApp::InitInstance()
{
    CSorikaiDlg dlg;
    dlg.m_strStartupPath = StartupPathFromArguments(m_arguments);
    SessionWatch session(dlg, m_sessionManager);
    dlg.DoModal();
    return false;
}

QStringList CaptureArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

QString StartupPathFromArguments(const QStringList& arguments)
{
    return arguments.size() >= 2 ? arguments[1] : QString();
}
