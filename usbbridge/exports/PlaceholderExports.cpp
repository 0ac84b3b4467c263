// Exports of the download, the alarm-file readers, the test bench and the AlertBox lookup:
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

int32_t linkFromFile(const char* /*path*/)
{
    return 0;
}

int32_t saveSpectrum(void)
{
    return 0;
}

int32_t setHandleBufferVppDevStd(int16_t /*channel*/, void* /*peakToPeak*/, void* /*deviation*/, void* /*third*/)
{
    return 0;
}

int32_t setHandleBufferDatiTest(int16_t /*channel*/, void* /*record*/)
{
    return 0;
}

int32_t setTest(int16_t /*index*/, int32_t /*value1*/, float /*cutOff*/, int32_t /*n*/, int32_t /*value4*/,
                int32_t /*period*/, int32_t /*stabilisation*/, int32_t /*unused1*/, int32_t /*unused2*/)
{
    return 0;
}

int32_t setStartTest(int32_t /*on*/)
{
    return 0;
}

float startPhaseTest(float /*a*/, float /*b*/)
{
    return 0;
}

int32_t setTypeFilterEnabled(int32_t /*on*/)
{
    return 0;
}

int32_t setOnlyMeanView(int32_t /*on*/)
{
    return 0;
}

int32_t setEnabledView(int32_t /*on*/)
{
    return 0;
}

int32_t setPixelXvolt(float /*value*/)
{
    return 0;
}

int32_t plotting(int32_t /*slot*/)
{
    return 0;
}

int32_t getAlertBoxCOM(int32_t* /*port*/)
{
    return 0;
}
