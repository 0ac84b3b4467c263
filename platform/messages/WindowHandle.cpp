/*
 * Ties a handle's registration to an object's lifetime: taken in the constructor, given up in the
 * destructor.
 */
#include "platform/messages/WindowHandle.h"

#include "platform/messages/HandleRegistry.h"

namespace platform {

WindowHandle::WindowHandle(QObject* owner) : value_(HandleRegistry::registerObject(owner)) {}

WindowHandle::~WindowHandle()
{
    HandleRegistry::unregisterHandle(value_);
}

}  // namespace platform
