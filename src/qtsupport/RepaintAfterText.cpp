#include "qtsupport/RepaintAfterText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// Gives a widget its updates back once the window's update request has been handled. That
// request is posted at low priority when the text is first marked for repaint, which may come
// after the widget was held: this event is posted at the same priority, and on its first turn
// posts itself again, so it is handled after any request posted while the key was handled.
class UpdatesBack : public QEvent {
public:
    UpdatesBack(QWidget* widget, bool relayed) : QEvent(Type()), m_widget(widget), m_relayed(relayed) {}
    static QEvent::Type Type()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void Handle(QObject* receiver) const
    {
        if (!m_relayed)
            QCoreApplication::postEvent(receiver, new UpdatesBack(m_widget, true), Qt::LowEventPriority);
        else if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_widget;
    bool m_relayed;
};

class UpdatesGiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != UpdatesBack::Type())
            return QObject::event(event);
        static_cast<UpdatesBack*>(event)->Handle(this);
        return true;
    }
};

} // namespace

void RepaintAfterText(QWidget* widget)
{
    if (!widget->updatesEnabled() || !widget->isVisible())
        return;
    static UpdatesGiver* const giver = new UpdatesGiver;
    widget->setUpdatesEnabled(false);
    QCoreApplication::postEvent(giver, new UpdatesBack(widget, false), Qt::LowEventPriority);
}

void SetScrollValueAfterText(QScrollBar* bar, int value)
{
    if (std::clamp(value, bar->minimum(), bar->maximum()) != bar->value())
        RepaintAfterText(bar);
    bar->setValue(value);
}

void SetScrollRangeAfterText(QScrollBar* bar, int maximum, int pageStep)
{
    if (bar->minimum() != 0 || bar->maximum() != maximum || bar->pageStep() != pageStep)
        RepaintAfterText(bar);
    bar->setRange(0, maximum);
    bar->setPageStep(pageStep);
}
