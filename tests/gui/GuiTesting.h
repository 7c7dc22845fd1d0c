#pragma once

#include "EditorTesting.h"
#include "ui/SorikaiDlg.h"

#include <QByteArray>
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

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
