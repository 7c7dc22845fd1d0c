#pragma once

#include "platform/FileDialogHistory.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x0002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x0004;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x1000;

// The open and save file dialogs. The filter is "label|pattern|...||", patterns separated
// by ';'; the first type is preselected. Without a parent the main window owns the dialog.
// A dialog opens in the folder of the file last chosen while the program runs; the folders
// it visits are kept out of the user's settings.
class CFileDialog {
public:
    CFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName, unsigned flags,
                const QString& filter, QWidget* parent = nullptr);
    ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise.
    int DoModal();
    QString GetPathName() const { return m_pathName; }

    // The filter's "label (patterns)" entries as the toolkit's dialog takes them.
    static QStringList NameFilters(const QString& filter);

private:
    FileDialogHistoryGuard m_historyGuard;
    QFileDialog* m_dialog;
    QString m_pathName;
};
