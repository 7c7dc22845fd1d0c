#include "dialogs/FileDialogHistory.h"

#include <QSettings>

namespace {

const QString kHistory = QStringLiteral("FileDialog/history");
const QString kLastVisited = QStringLiteral("FileDialog/lastVisited");

QSettings SharedSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("QtProject"));
}

void Put(QSettings& settings, const QString& key, const QVariant& value)
{
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

} // namespace

FileDialogHistoryGuard::FileDialogHistoryGuard()
{
    const QSettings settings = SharedSettings();
    m_history = settings.value(kHistory);
    m_lastVisited = settings.value(kLastVisited);
}

void FileDialogHistoryGuard::Restore() const
{
    QSettings settings = SharedSettings();
    Put(settings, kHistory, m_history);
    Put(settings, kLastVisited, m_lastVisited);
}
