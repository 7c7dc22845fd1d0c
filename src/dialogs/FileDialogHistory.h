#pragma once

#include <QVariant>

// The toolkit's file dialog writes the folders it visited (its history and last folder) into
// settings that every Qt program of the user shares, and cannot be told not to. The folders
// where notes live are left in no file: this takes note of those entries before a dialog and
// puts them back as they were after it.
class FileDialogHistoryGuard {
public:
    FileDialogHistoryGuard();
    void Restore() const;

private:
    QVariant m_history;
    QVariant m_lastVisited;
};
