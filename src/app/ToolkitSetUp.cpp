#include "app/ToolkitSetUp.h"

#include "dialogs/AccessibleRoles.h"
#include "dialogs/DialogFonts.h"
#include "res/Resources.h"
#include "res/resource.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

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

void SetUpToolkit()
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
