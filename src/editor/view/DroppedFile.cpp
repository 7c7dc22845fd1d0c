#include "editor/view/DroppedFile.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

QString SingleDroppedLocalFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return urls.front().toLocalFile();
}

void AnswerFileDrag(QDropEvent* event)
{
    if (SingleDroppedLocalFile(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}
