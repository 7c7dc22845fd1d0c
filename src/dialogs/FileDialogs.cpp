#include "dialogs/FileDialogs.h"

#include "dialogs/FileDialogHistory.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Remembered for this run only, in place of the toolkit's remembered folders.
QString& FolderOfLastChosenFile()
{
    static QString folder;
    return folder;
}

// The entries as "label (patterns)"; the dialog shows only the label.
QStringList NameFilters(std::span<const FileFilter> filters)
{
    QStringList result;
    for (const FileFilter& filter : filters)
        result.append(
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(filter.label), QString::fromUtf8(filter.patterns)));
    return result;
}

// Runs one dialog; the toolkit's shared settings are put back once it is gone.
QString RunFileDialog(QWidget* owner, std::span<const FileFilter> filters, QFileDialog::AcceptMode mode,
                      const QString& defaultSuffix, const QString& proposedName)
{
    const FileDialogHistoryGuard history;
    QString path;
    {
        QFileDialog dialog(owner);
        // The toolkit's own dialog looks the same everywhere and can be driven by tests.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Shows each label exactly as given; the patterns are appended for the toolkit only.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.setNameFilters(NameFilters(filters));
        if (!FolderOfLastChosenFile().isEmpty())
            dialog.setDirectory(FolderOfLastChosenFile());
        if (!proposedName.isEmpty())
            dialog.selectFile(proposedName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            path = dialog.selectedFiles().constFirst();
            FolderOfLastChosenFile() = QFileInfo(path).absolutePath();
        }
    } // the dialog writes its settings as it is destroyed
    history.Restore();
    return path;
}

} // namespace

QString ChooseFileToOpen(QWidget* owner, std::span<const FileFilter> filters)
{
    return RunFileDialog(owner, filters, QFileDialog::AcceptOpen, QString(), QString());
}

QString ChooseFileToSave(QWidget* owner, std::span<const FileFilter> filters, const QString& defaultSuffix,
                         const QString& proposedName)
{
    return RunFileDialog(owner, filters, QFileDialog::AcceptSave, defaultSuffix, proposedName);
}
