#pragma once

#include "platform/Application.h"

// The application: runs the main window once, holding the file named on the command line.
class CSorikaiApp : public CWinApp {
public:
    bool InitInstance() override;
};

// The path to open at start-up: the first argument after the program, exactly as given.
QString StartupPathFromArguments(const QStringList& arguments);
