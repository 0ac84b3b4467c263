#include "manager/devicewindow/window/ProgramInputFilter.h"

#include "manager/devicewindow/window/WindowInputFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace devicewindow {

ProgramInputFilter& ProgramInputFilter::instance()
{
    static QPointer<ProgramInputFilter> current;
    if (!current)
        current = new ProgramInputFilter(*QCoreApplication::instance());
    return *current;
}

ProgramInputFilter::ProgramInputFilter(QObject& application) : QObject(&application)
{
    // Key events reach the focused control first, moves without a button reach no widget that
    // does not track them, and focus events go to the control alone; the application sees them
    // all before any widget.
    application.installEventFilter(this);
}

void ProgramInputFilter::attach(const QWidget& window, WindowInputFilter& filter)
{
    windows_.insert(&window, &filter);
}

void ProgramInputFilter::detach(const QWidget& window)
{
    windows_.remove(&window);
}

bool ProgramInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        pressGoingUp_ = nullptr;
    if (!isHandedOn(event->type()) || !watched->isWidgetType() || windows_.isEmpty())
        return false;
    QWidget& widget = *static_cast<QWidget*>(watched);
    if (isPressGoingUp(*event, widget))
        return false;
    WindowInputFilter* filter = filterOf(widget);
    return filter && filter->handle(*event, widget);
}

bool ProgramInputFilter::isHandedOn(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut;
}

// A key press goes from its target up to the target's parents until one takes it, through this
// filter each time: it is handed on at its target alone. The window system makes every key event
// in the one place, so a press made while another is held (Shift, AltGr) has that one's address:
// it is the same press only where it reaches the parent of the widget that press last reached.
bool ProgramInputFilter::isPressGoingUp(const QEvent& event, const QWidget& widget)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const bool goingUp = &event == pressGoingUp_ && &widget == nextUp_;
    pressGoingUp_ = &event;
    nextUp_ = widget.isWindow() ? nullptr : widget.parentWidget();
    return goingUp;
}

WindowInputFilter* ProgramInputFilter::filterOf(const QWidget& widget) const
{
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        if (const auto found = windows_.constFind(at); found != windows_.cend())
            return found.value();
    }
    return nullptr;
}

}  // namespace devicewindow
