#include "app/SorikaiApp.h"

#include "app/ToolkitSetUp.h"
#include "ui/SorikaiDlg.h"

#include <QApplication>
#include <QFile>

int CSorikaiApp::Run(int argc, char** argv)
{
    m_arguments = CaptureArguments(argc, argv);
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
