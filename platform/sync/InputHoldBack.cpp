/*
 * Filters the application's events, storing copies of user input while the object lives and
 * posting them again from its destructor. Other events pass through untouched.
 */
#include "platform/sync/InputHoldBack.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

}  // namespace

InputHoldBack::InputHoldBack()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHoldBack::~InputHoldBack()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Comes after the filter is removed. Posting only queues the events, so an outer hold-back
    // still sees them on delivery and keeps them in turn.
    postHeldEvents();
}

bool InputHoldBack::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return false;
    // A copy is needed because the sender's event need not outlive this call; returning true then
    // stops the delivery.
    held_.push_back(HeldEvent{watched, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void InputHoldBack::postHeldEvents()
{
    for (HeldEvent& held : held_) {
        // The receiver may have been destroyed meanwhile; its event is then freed by the clear
        // below. Otherwise the event queue takes ownership, hence the release.
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    }
    held_.clear();
}

}  // namespace platform
