#pragma once

#include <QString>

class QDropEvent;
class QMimeData;

// What a drag-and-drop of files hands over: one local file, or nothing.

// The path of the one local file that a URL list names; empty when the data holds no URL
// list, more than one URL, or a URL that is not a local file.
QString SingleDroppedLocalFile(const QMimeData* data);

// Answers a drag that carries a URL list: taken when it names one local file, refused
// otherwise, so that a refused drop changes nothing.
void AnswerFileDrag(QDropEvent* event);
