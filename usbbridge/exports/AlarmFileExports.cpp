// Exports of the alarm-file text export and the alarm readers.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

// Hands each call to the single Bridge instance with its arguments unchanged and returns its
// answer as it comes. No pointer, slot or range is checked at this level, so a null path or record
// reaches Bridge as given. The functions keep no state of their own.
int32_t exportZVK2TXT(const char* path)
{
    return Bridge::instance().exportZVK2TXT(path);
}

int32_t setFileNameZVK(const char* name)
{
    return Bridge::instance().setFileNameZVK(name);
}

int32_t getAlarmFileZV(int32_t slot, int32_t from, int32_t to)
{
    return Bridge::instance().getAlarmFileZV(slot, from, to);
}

int32_t updateRangeInfoAlarmZV(const char* serial, int32_t from, int32_t to, int32_t x)
{
    return Bridge::instance().updateRangeInfoAlarmZV(serial, from, to, x);
}

int32_t setRangeViewAlarm_ZV(void* record)
{
    return Bridge::instance().setRangeViewAlarm_ZV(record);
}

// The pointer is untyped, so the compiler cannot check that the caller's buffer has the layout
// Bridge expects.
int32_t setHandleBufferAlarmsZV(int32_t slot, void* pointer)
{
    return Bridge::instance().setHandleBufferAlarmsZV(slot, pointer);
}

int32_t setHandleBufferAlarmsPrecZV(int32_t slot, void* pointer)
{
    return Bridge::instance().setHandleBufferAlarmsPrecZV(slot, pointer);
}

int32_t setHandleBufferAlarmsOffLineZV(int32_t slot, void* pointer)
{
    return Bridge::instance().setHandleBufferAlarmsOffLineZV(slot, pointer);
}

int32_t getBufferAlarmsIndexZV(void)
{
    return Bridge::instance().getBufferAlarmsIndexZV();
}

// The slot is 16 bits wide here but 32 in the other slot calls of this group; callers must declare
// it to match.
int32_t unlockPlot(int16_t slot)
{
    return Bridge::instance().unlockPlot(slot);
}

void* setInfoAlm(void* record)
{
    return Bridge::instance().setInfoAlm(record);
}
