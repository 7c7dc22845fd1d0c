#include "platform/Application.h"

#include "platform/AccessibleRoles.h"
#include "platform/Fonts.h"
#include "res/Resources.h"
#include "res/resource.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <QTranslator>

namespace {

CWinApp* g_app = nullptr;
QPointer<QWidget> g_mainWnd;

void LoadJapaneseTranslation()
{
    // Whatever the system's locale: the MIME database's type names in the file dialog
    // follow this one.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run(int argc, char** argv)
{
    m_arguments = CaptureArguments(argc, argv);
    // The program has no switches: the toolkit sees none of the arguments, so a note named
    // like one of its options ("-style", "-reverse") is only ever a path.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication application(toolkitArgc, argv);
    InitPlatform();
    InitInstance();
    return 0;
}

CWinApp* AfxGetApp() { return g_app; }

QWidget* AfxGetMainWnd() { return g_mainWnd.data(); }

void AfxSetMainWnd(QWidget* window) { g_mainWnd = window; }

QString AfxGetAppName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QStringList CaptureArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

void InitPlatform()
{
    LoadJapaneseTranslation();
    InstallFontSubstitutions();
    InstallAccessibleRoles();
    // Lets the task switcher find the desktop entry: Wayland takes the desktop file name as
    // the app id, X11 takes the application name as the window class (StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.sorikai.Sorikai"));
    QCoreApplication::setApplicationName(QStringLiteral("Sorikai"));
    QApplication::setWindowIcon(QIcon(QString::fromUtf8(FindIconResource(IDR_MAINFRAME))));
}
