#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// What a message box asks: a notice or a file error with OK, the question whether to save
// changes, with Yes (the default), No and Cancel, or a question whether to replace a file, with
// Yes and No (the default; Escape and the close box answer No).
enum class MessageKind { Notice, FileError, SaveChangesQuestion, ReplaceQuestion };

// Shows one message box over its owner, or centred on the screen while the owner is not yet
// shown. Its caption is the program's file name. Returns the button chosen; Escape and the close
// box give Cancel (or OK where it is the only button). A letter typed alone answers nothing:
// buttons answer to a click, to Enter or Space on the focused one, and to Alt with their letter.
QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind = MessageKind::Notice);
