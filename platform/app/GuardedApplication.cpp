/*
 * Sorts events by type before QApplication delivers them, and wraps the delivery in scope objects
 * that last as long as the receiver's handler runs.
 */
#include "platform/app/GuardedApplication.h"

#include "platform/sync/NestedWaits.h"
#include "platform/sync/PumpGuard.h"

#include <QEvent>

#include <cstdio>

namespace platform {

namespace {

// Gives the phrase that ends the refusal message, such as "a paint", or null for an event
// delivered without a NoPumpScope.
const char* forbiddenDelivery(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        return "a paint";
    case QEvent::Resize:
        return "a resize";
    case QEvent::LayoutRequest:
        return "a layout";
    case QEvent::Show:
    case QEvent::ShowToParent:
        return "a show";
    case QEvent::Hide:
    case QEvent::HideToParent:
        return "a hide";
    case QEvent::Close:
        return "a close";
    case QEvent::DeferredDelete:
        return "a deferred delete";
    default:
        return nullptr;
    }
}

// A refused pump is a fault of the code that asked for it: said where a developer or a test
// running the program sees it.
void sayRefusedPump(const char* what)
{
    std::fprintf(stderr, "%s: an event pump was refused while delivering %s\n",
        qPrintable(QCoreApplication::applicationName()), what);
}

}  // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setRefusedPumpObserver(sayRefusedPump);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // Built before the type is looked at, so that it spans both ways of delivering below; a nested
    // notify builds its own.
    const NestedWaits::Delivery delivery;
    if (const char* what = forbiddenDelivery(event->type())) {
        const NoPumpScope scope(what);
        return QApplication::notify(receiver, event);
    }
    return QApplication::notify(receiver, event);
}

}  // namespace platform
