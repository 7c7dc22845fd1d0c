#pragma once

#include "EditorTesting.h"
#include "ui/SorikaiDlg.h"

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QUrl>
#include <QString>

#include <memory>

// A main window set up as at start and shown, owning message boxes and dialogs.
struct MainWindow {
    MainWindow();

    CSorikaiDlg dlg;
    TextEditor* edit() const;
    QString countLabel() const;
};

// Triggers the menu or window-menu action of that object name, as a click on it does.
void TriggerAction(QWidget& window, const char* name);

// A note container of text under password, as Encrypt-and-save writes it.
QByteArray NoteBytes(const QString& text, const QString& password);

// What a file manager hands over: the URL list, and the paths as plain text besides.
std::unique_ptr<QMimeData> FileDrag(const QList<QUrl>& urls);
// Drags data onto target at pos and drops it there, as the window system delivers a drop.
// Returns whether the target took the drag when it entered.
bool DragAndDrop(QWidget* target, const QMimeData* data, QPoint pos = QPoint(5, 5));

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
