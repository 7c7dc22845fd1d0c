#pragma once

#include <QString>
#include <QStringList>

#include <string>

// The application: runs the main window once, holding the file named on the command line.
class CSorikaiApp {
public:
    // Takes the arguments exactly as given, starts the
    // toolkit without them (the program has no switches, so a note named like one of the
    // toolkit's options, "-style" or "-reverse", is only ever a path) and runs InitInstance().
    // The process ends with 0 whatever the window ended with.
    int Run(int argc, char** argv);

    bool InitInstance();

private:
    QStringList m_arguments;
    // The desktop's session manager, empty when none runs.
    std::string m_sessionManager;
};

// The arguments of argv as strings, the program itself first.
QStringList CaptureArguments(int argc, char** argv);

// The path to open at start-up: the first argument after the program, exactly as given.
QString StartupPathFromArguments(const QStringList& arguments);
