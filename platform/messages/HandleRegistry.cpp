#include "platform/messages/HandleRegistry.h"

#include "platform/messages/PostedMessage.h"

#include <QCoreApplication>
#include <QObject>

#include <limits>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct Registration {
    QObject* object;
    QMetaObject::Connection onDestroyed;
};

// Posting happens under the same lock as unregistration, and the object unregisters itself
// from ~QObject before Qt drops its pending events, so a post never reaches a dead object.
struct Registry {
    std::mutex mutex;
    std::uint32_t lastHandle = 0;
    std::unordered_map<std::uint32_t, Registration> byHandle;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

std::uint32_t takeNextHandle()
{
    Registry& table = registry();
    const std::lock_guard lock(table.mutex);
    if (table.lastHandle == std::numeric_limits<std::uint32_t>::max())
        return 0;
    return ++table.lastHandle;
}

}  // namespace

std::uint32_t HandleRegistry::registerObject(QObject* object)
{
    if (!object)
        return 0;
    const std::uint32_t handle = takeNextHandle();
    if (handle == 0)
        return 0;
    // Connected before the entry exists, so that no registered object lacks its clean-up.
    const QMetaObject::Connection onDestroyed
        = QObject::connect(object, &QObject::destroyed, [handle] { unregisterHandle(handle); });
    Registry& table = registry();
    const std::lock_guard lock(table.mutex);
    table.byHandle.emplace(handle, Registration{object, onDestroyed});
    return handle;
}

void HandleRegistry::unregisterHandle(std::uint32_t handle)
{
    QMetaObject::Connection onDestroyed;
    {
        Registry& table = registry();
        const std::lock_guard lock(table.mutex);
        const auto found = table.byHandle.find(handle);
        if (found == table.byHandle.end())
            return;
        onDestroyed = found->second.onDestroyed;
        table.byHandle.erase(found);
    }
    // Outside the lock: the destroyed signal's own handler takes it.
    QObject::disconnect(onDestroyed);
}

bool HandleRegistry::isRegistered(std::uint32_t handle)
{
    Registry& table = registry();
    const std::lock_guard lock(table.mutex);
    return table.byHandle.contains(handle);
}

bool HandleRegistry::postMessage(std::uint32_t handle, std::uint32_t message, std::int64_t wParam, std::int64_t lParam)
{
    Registry& table = registry();
    const std::lock_guard lock(table.mutex);
    const auto found = table.byHandle.find(handle);
    if (found == table.byHandle.end())
        return false;
    QCoreApplication::postEvent(found->second.object, new PostedMessage(message, wParam, lParam));
    return true;
}

}  // namespace platform
