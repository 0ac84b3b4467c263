// Exports of the clock setting, the beep and the instrument queries.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

int32_t setLocalTimeAll(void)
{
    return Bridge::instance().setLocalTimeAll();
}

int32_t zelvarkBeep(const char* serial)
{
    return Bridge::instance().zelvarkBeep(serial);
}

int32_t partition2Seconds(const char* serial)
{
    return Bridge::instance().partition2Seconds(serial);
}

int32_t tictac(const char* serial)
{
    return Bridge::instance().tictac(serial);
}
