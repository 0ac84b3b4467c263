// Exports of discovery, the device list and the per-slot link.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

// Forwards discovery, device-list and link calls to the single Bridge instance, which does the
// work and holds what must last between calls. Some calls pick the device by slot and others by
// serial text, and neither is checked before it is passed on.
int32_t getListDevices(void)
{
    return Bridge::instance().getListDevices();
}

int32_t getDevicesInfoLink(ZvDevicesInfoLink* out)
{
    return Bridge::instance().getDevicesInfoLink(out);
}

int32_t setDevicesInfoLink(const ZvDevicesInfoLink* record)
{
    return Bridge::instance().setDevicesInfoLink(record);
}

// Takes the address of a record pointer, where getDevicesInfoLink takes the record itself; the two
// arguments are not interchangeable.
int32_t getDevicesInfoLinkII(ZvDevicesInfoLink** out)
{
    return Bridge::instance().getDevicesInfoLinkII(out);
}

int32_t getSerialNumber(int32_t slot, char* out16)
{
    return Bridge::instance().getSerialNumber(slot, out16);
}

int32_t setLinkHandle(const char* serial, uint32_t handle)
{
    return Bridge::instance().setLinkHandle(serial, handle);
}

int32_t openUSB_(int32_t slot)
{
    return Bridge::instance().openUSB_(slot);
}

// Answers 0 for any value without reaching Bridge, so the result says nothing about a slot's
// state.
int32_t openUSBReady(int32_t /*value*/)
{
    return 0;
}

int32_t closeUSB(const char* serial)
{
    return Bridge::instance().closeUSB(serial);
}

int32_t readHeaderDataFromFile(int32_t slot, void* out)
{
    return Bridge::instance().readHeaderDataFromFile(slot, out);
}

int32_t getSamples(const char* serial)
{
    return Bridge::instance().getSamples(serial);
}

int32_t setDevice(int32_t kind)
{
    return Bridge::instance().setDevice(kind);
}

int32_t setTimerZV(int32_t slot, int32_t value)
{
    return Bridge::instance().setTimerZV(slot, value);
}

// Slot and channel are 16 bits wide, unlike the 32-bit slots of the calls above.
int32_t setHandleBufferVolt(int16_t slot, int16_t channel, void* pointer)
{
    return Bridge::instance().setHandleBufferVolt(slot, channel, pointer);
}
