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
    if (!isHandedOn(event->type()) || !watched->isWidgetType() || windows_.isEmpty() || isPressGoingUp(*event))
        return false;
    QWidget& widget = *static_cast<QWidget*>(watched);
    WindowInputFilter* filter = filterOf(widget);
    return filter && filter->handle(*event, widget);
}

bool ProgramInputFilter::isHandedOn(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut;
}

// A key press goes from its target up to the target's parents until one takes it, through this
// filter each time: it is handed on at its target alone. Its release ends it; the next press may
// be made where the last one was, and must not pass for it.
bool ProgramInputFilter::isPressGoingUp(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    if (&event == pressGoingUp_)
        return true;
    pressGoingUp_ = &event;
    return false;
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
