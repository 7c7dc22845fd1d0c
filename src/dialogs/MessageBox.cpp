#include "dialogs/MessageBox.h"

#include "dialogs/WindowPlacement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>

namespace {

class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Placed once its size is known, which a message box works out only as it is shown.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreWithoutVisibleOwner(this);
    }

    // The toolkit lets a button's letter alone press it. A user who pressed Escape once too often
    // to leave a conversion and typed on ("neko") would answer No and lose the note.
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers chords = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
        if (!(event->modifiers() & chords) && !event->text().isEmpty() && event->text().front().isLetterOrNumber()) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

QString ApplicationName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* owner, const QString& text, MessageKind kind)
{
    PlacedMessageBox box(QMessageBox::Warning, ApplicationName(), text, QMessageBox::Ok, owner);
    if (kind == MessageKind::FileError)
        box.setIcon(QMessageBox::Critical);
    if (kind == MessageKind::SaveChangesQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    if (kind == MessageKind::ReplaceQuestion) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::No || answer == QMessageBox::Ok
        ? static_cast<QMessageBox::StandardButton>(answer)
        : QMessageBox::Cancel;
}
