#include "platform/MessageBox.h"

#include "platform/Application.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Placed once its size is known, which a message box works out only as it is shown.
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CentreWithoutVisibleOwner(this);
    }
};

QMessageBox::Icon IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::Warning;
    }
}

} // namespace

int AfxMessageBox(const QString& text, UINT type)
{
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = AfxGetMainWnd();

    PlacedMessageBox box(IconFor(type), AfxGetAppName(), text, QMessageBox::NoButton, owner);
    if ((type & MB_TYPEMASK) == MB_YESNOCANCEL) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }

    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}
