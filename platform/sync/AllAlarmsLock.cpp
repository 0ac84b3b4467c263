/*
 * Provides the process-wide mutex, built on the first call.
 */
#include "platform/sync/AllAlarmsLock.h"

namespace platform {

std::mutex& allAlarmsLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace platform
