// Exports of the download of instrument memory.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

int32_t startDownloadZV(const char* serial, int16_t partition)
{
    return Bridge::instance().startDownloadZV(serial, partition);
}

int32_t abortDownloadZV(const char* serial)
{
    return Bridge::instance().abortDownloadZV(serial);
}
