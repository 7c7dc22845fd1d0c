#include "ui/SorikaiDlg.h"

#include "editor/view/DroppedFile.h"

#include <QDropEvent>
#include <QTimer>

void CSorikaiDlg::OnDropFile(const QString& path)
{
    QTimer::singleShot(0, this, [this, path] {
        if (MayReplaceDocument())
            OpenChosenFile(path);
    });
}

// Drops beside the edit field (on the count, the margins) open a file as the field does;
// they insert no text.
void CSorikaiDlg::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerFileDrag(event);
}

void CSorikaiDlg::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerFileDrag(event);
}

void CSorikaiDlg::dropEvent(QDropEvent* event)
{
    AnswerFileDrag(event);
    const QString path = SingleDroppedLocalFile(event->mimeData());
    if (!path.isEmpty())
        OnDropFile(path);
}
