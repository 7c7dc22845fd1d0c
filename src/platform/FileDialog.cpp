#include "platform/FileDialog.h"

#include "platform/Application.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Remembered for this run only, in place of the toolkit's remembered folders.
QString& FolderOfLastChosenFile()
{
    static QString folder;
    return folder;
}

} // namespace

CFileDialog::CFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName, unsigned flags,
                         const QString& filter, QWidget* parent)
    : m_dialog(new QFileDialog(parent != nullptr ? parent : AfxGetMainWnd()))
{
    // The toolkit's own dialog looks the same everywhere and can be driven by tests.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Shows each label exactly as given; the patterns are appended for the toolkit only.
    m_dialog->setOption(QFileDialog::HideNameFilterDetails);
    m_dialog->setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    m_dialog->setFileMode(openFileDialog && (flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
    m_dialog->setDefaultSuffix(defaultExtension);
    m_dialog->setNameFilters(NameFilters(filter));
    if (!FolderOfLastChosenFile().isEmpty())
        m_dialog->setDirectory(FolderOfLastChosenFile());
    if (!fileName.isEmpty())
        m_dialog->selectFile(fileName);
}

CFileDialog::~CFileDialog()
{
    // The dialog writes its settings as it is destroyed.
    delete m_dialog;
    m_historyGuard.Restore();
}

int CFileDialog::DoModal()
{
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return IDCANCEL;
    m_pathName = m_dialog->selectedFiles().constFirst();
    FolderOfLastChosenFile() = QFileInfo(m_pathName).absolutePath();
    return IDOK;
}

QStringList CFileDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}
