#include "app/SorikaiApp.h"

#include "ui/SorikaiDlg.h"

QString StartupPathFromArguments(const QStringList& arguments)
{
    return arguments.size() >= 2 ? arguments[1] : QString();
}

bool CSorikaiApp::InitInstance()
{
    CSorikaiDlg dlg;
    AfxSetMainWnd(&dlg);
    dlg.m_strStartupPath = StartupPathFromArguments(Arguments());
    dlg.DoModal();
    AfxSetMainWnd(nullptr);
    return false;
}
