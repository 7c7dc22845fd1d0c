#pragma once

#include "editor/view/TextEditor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// The edit field alone, shown as a window of its own and focused, as the user meets it.
struct ShownEditor {
    TextEditor edit;

    explicit ShownEditor(const QString& text, QSize size = QSize(400, 300))
    {
        edit.resize(size);
        edit.setText(text);
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        if (!QTest::qWaitForWindowExposed(&edit))
            qFatal("the field was not shown");
    }

    QWidget* view() { return edit.viewport(); }
    // The middle of the character at pos, in viewport coordinates.
    QPoint at(TextEditor::Pos pos) const { return edit.characterRect(pos).center() - edit.viewport()->pos(); }

    // A mouse event sent to the viewport as the window system sends it.
    void mouse(QEvent::Type type, QPoint point, Qt::MouseButtons held = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), view()->mapToGlobal(QPointF(point)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view(), &event);
    }
};
