// Exports of the download and the alarm-file readers:
// present with their final signatures, doing nothing yet.

#include "usbbridge/UsbBridgeZelvark.h"

int32_t startDownloadZV(const char* /*serial*/, int16_t /*partition*/)
{
    return 0;
}

int32_t abortDownloadZV(const char* /*serial*/)
{
    return 0;
}

int32_t exportZVK2TXT(const char* /*path*/)
{
    return 0;
}

int32_t setFileNameZVK(const char* /*name*/)
{
    return 0;
}

int32_t getAlarmFileZV(int32_t /*slot*/, int32_t /*from*/, int32_t /*to*/)
{
    return 0;
}

int32_t updateRangeInfoAlarmZV(const char* /*serial*/, int32_t /*from*/, int32_t /*to*/, int32_t /*x*/)
{
    return 0;
}

int32_t setRangeViewAlarm_ZV(void* /*record*/)
{
    return 0;
}

int32_t setHandleBufferAlarmsZV(int32_t /*slot*/, void* /*pointer*/)
{
    return 0;
}

int32_t setHandleBufferAlarmsPrecZV(int32_t /*slot*/, void* /*pointer*/)
{
    return 0;
}

int32_t setHandleBufferAlarmsOffLineZV(int32_t /*slot*/, void* /*pointer*/)
{
    return 0;
}

int32_t getBufferAlarmsIndexZV(void)
{
    return 0;
}

int32_t unlockPlot(int16_t /*slot*/)
{
    return 0;
}

void* setInfoAlm(void* /*record*/)
{
    return nullptr;
}
