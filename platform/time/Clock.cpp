/*
 * Builds a local QDateTime from the overridable system time, dropping anything finer than a
 * millisecond.
 */
#include "platform/time/Clock.h"

namespace platform {

QDateTime Clock::localNow() const
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(systemNow().time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(sinceEpoch.count(), Qt::LocalTime);
}

}  // namespace platform
