// Exports of the test bench: result buffers, test steps and filters, the test timer and the
// test recording.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

// Forwards the test bench's calls to the single Bridge instance and returns its results unchanged.
// Buffers, switches and test parameters are passed on without checks, and nothing is remembered
// between calls at this level.
int32_t linkFromFile(const char* path)
{
    return Bridge::instance().linkFromFile(path);
}

int32_t saveSpectrum(void)
{
    return Bridge::instance().saveSpectrum();
}

// All three buffers are untyped, so swapping two of them would compile without complaint.
int32_t setHandleBufferVppDevStd(int16_t channel, void* peakToPeak, void* deviation, void* third)
{
    return Bridge::instance().setHandleBufferVppDevStd(channel, peakToPeak, deviation, third);
}

int32_t setHandleBufferDatiTest(int16_t channel, void* record)
{
    return Bridge::instance().setHandleBufferDatiTest(channel, record);
}

// The last two arguments are dropped, yet callers must still pass all nine to match the signature.
int32_t setTest(int16_t index, float frequency, float cutOff, int32_t n, float gain, int32_t period,
                int32_t stabilisation, int32_t /*unused1*/, int32_t /*unused2*/)
{
    return Bridge::instance().setTest(index, frequency, cutOff, n, gain, period, stabilisation);
}

int32_t setStartTest(int32_t on)
{
    return Bridge::instance().setStartTest(on);
}

// The result is a float, unlike the integers returned by the other exports here, so a caller's
// declaration must say so.
float startPhaseTest(float a, float b)
{
    return Bridge::instance().startPhaseTest(a, b);
}

int32_t setTypeFilterEnabled(int32_t on)
{
    return Bridge::instance().setTypeFilterEnabled(on);
}

int32_t setOnlyMeanView(int32_t on)
{
    return Bridge::instance().setOnlyMeanView(on);
}

int32_t setEnabledView(int32_t on)
{
    return Bridge::instance().setEnabledView(on);
}

int32_t setPixelXvolt(float value)
{
    return Bridge::instance().setPixelXvolt(value);
}

int32_t plotting(int32_t slot)
{
    return Bridge::instance().plotting(slot);
}
