// Exports of the recording scheduler. Entries cross as the packed 148-byte record; they are
// copied in and out, so the caller's memory needs no particular alignment.

#include "shared/ScheduleEntry.h"
#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

#include <cstring>

using bridge::Bridge;

int16_t setSchedule(void* entry)
{
    if (!entry)
        return 0;
    shared::ScheduleEntry copy;
    std::memcpy(&copy, entry, sizeof copy);
    const int16_t result = Bridge::instance().setSchedule(copy);
    std::memcpy(entry, &copy, sizeof copy);
    return result;
}

int16_t deleteSchedule(const void* entry)
{
    if (!entry)
        return 0;
    shared::ScheduleEntry copy;
    std::memcpy(&copy, entry, sizeof copy);
    return Bridge::instance().deleteSchedule(copy);
}

int32_t getStatusSchedule(int32_t index)
{
    return Bridge::instance().getStatusSchedule(index);
}

int32_t readyToNextTimer(int32_t index)
{
    return Bridge::instance().readyToNextTimer(index);
}

void* addSecond(void* systemTime, double seconds)
{
    if (!systemTime)
        return nullptr;
    const shared::SystemTime now = Bridge::instance().addSecond(seconds);
    std::memcpy(systemTime, &now, sizeof now);
    return systemTime;
}
