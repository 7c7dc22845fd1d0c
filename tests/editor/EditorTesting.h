#pragma once

#include "editor/view/TextEditor.h"

#include <QString>

#include <memory>
#include <string_view>

class QMimeData;
class QWidget;

// The field alone, shown and focused as a top-level window about the size it has in the main window.
class ShownEditor {
public:
    ShownEditor();
    TextEditor* edit() { return &m_edit; }

private:
    TextEditor m_edit;
};

// The type that asks clipboard managers to keep no history of a copy.
extern const QString kSecretHint;

// The field alone at 600 by 300, shown; the test waits until it is exposed.
std::unique_ptr<TextEditor> ShowAlone();

QString Units(std::u16string_view units);

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types text as key presses into the widget, a surrogate pair as one key.
void TypeText(QWidget* widget, const QString& text);

// An input-method event; the caret in the reading sits at its end unless preeditCursor says.
void SendInputMethod(QWidget* widget, const QString& preedit, const QString& commit, int replaceFrom = 0,
                     int replaceLength = 0, int preeditCursor = -1);

// The middle of the character at pos, in the viewport's coordinates (where mouse events go).
QPoint CharacterCentre(const TextEditor& edit, TextEditor::Pos pos);

// Draws the field as it is shown, laying out the lines on screen.
void Paint(TextEditor* edit);

// A drag of mime data entering the middle of the field's viewport and dropped there, as far
// as the field accepts it.
void Drop(TextEditor* edit, QMimeData* mime);
