/*
 * Drives a TextEditor in tests the way a user would: shows the field, then sends it key,
 * input-method and drag events. The events are delivered directly, so the widget has handled them
 * when a helper returns and the test can check the result at once.
 */
#include "EditorTesting.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

ShownEditor::ShownEditor()
{
    m_edit.resize(340, 200);
    m_edit.show();
    m_edit.activateWindow();
    m_edit.setFocus();
}

std::unique_ptr<TextEditor> ShowAlone()
{
    auto edit = std::make_unique<TextEditor>();
    edit->resize(600, 300);
    edit->show();
    return edit;
}

const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");

QString Units(std::u16string_view units)
{
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString key = text.mid(i, 1);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            key = text.mid(i++, 2);
        // Key code 0, so only the text says what was typed; no release follows.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
    }
}

QPoint CharacterCentre(const TextEditor& edit, TextEditor::Pos pos)
{
    // The viewport's offset is taken off because the result is meant for events sent to the
    // viewport.
    return edit.characterRect(pos).center() - edit.viewport()->pos();
}

void SendInputMethod(QWidget* widget, const QString& preedit, const QString& commit, int replaceFrom, int replaceLength,
                     int preeditCursor)
{
    QList<QInputMethodEvent::Attribute> attributes;
    // Length 1 keeps the caret visible; Qt hides it at 0.
    attributes.append(
        {QInputMethodEvent::Cursor, preeditCursor < 0 ? static_cast<int>(preedit.size()) : preeditCursor, 1});
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, replaceFrom, replaceLength);
    QApplication::sendEvent(widget, &event);
}

void Paint(TextEditor* edit)
{
    // Grabbing renders at once, with no wait for a paint event; the picture is dropped.
    edit->viewport()->grab();
}

void Drop(TextEditor* edit, QMimeData* mime)
{
    const QPoint centre = edit->viewport()->rect().center();
    // The events only point to the mime data; it stays the caller's.
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    QDropEvent drop(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
}
