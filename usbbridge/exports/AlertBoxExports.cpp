// Export of the AlertBox port lookup.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

int32_t getAlertBoxCOM(int32_t* port)
{
    return bridge::Bridge::instance().getAlertBoxCOM(port);
}
