// Exports of the lifecycle, the notifications, the log ring and the stored values.

#include "usbbridge/UsbBridgeZelvark.h"
#include "usbbridge/bridge/Bridge.h"

using bridge::Bridge;

// Forwards start-up, shutdown, paths, log ring and site calls to the single Bridge instance and
// returns its results unchanged. Pointers and values go on unchecked, and no state is kept at this
// level. One function is not an export but a C++ helper that carries Bridge's random value to
// another source file.
int32_t setProgram(int32_t programId, int32_t value2, int32_t value3)
{
    return Bridge::instance().setProgram(programId, value2, value3);
}

int32_t initDLL(void)
{
    return Bridge::instance().initDLL();
}

int32_t destroyDLL(void)
{
    return Bridge::instance().destroyDLL();
}

int32_t setVersionZV(uint8_t major, uint8_t minor, uint8_t revision, uint8_t build)
{
    return Bridge::instance().setVersionZV(major, minor, revision, build);
}

int32_t setHandleZV(uint32_t window)
{
    return Bridge::instance().setHandleZV(window);
}

int32_t setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile, const char* logFolder)
{
    return Bridge::instance().setPathFile(traceFolder, alarmFolder, allAlarmsFile, logFolder);
}

ZvLogRing* setHandleLog(ZvLogRing* ring)
{
    return Bridge::instance().setHandleLog(ring);
}

int32_t getStartSave(void* systemTime, int32_t seconds)
{
    return Bridge::instance().getStartSave(systemTime, seconds);
}

void* setHandleHeaderDataVB(void* pointer)
{
    return Bridge::instance().setHandleHeaderDataVB(pointer);
}

int32_t setPlotWindow(int32_t a, int32_t b, int32_t c)
{
    return Bridge::instance().setPlotWindow(a, b, c);
}

// Answers 0 without reaching Bridge.
int32_t doDebug(void)
{
    return 0;
}

int32_t setSite(const char* text)
{
    return Bridge::instance().setSite(text);
}

// The caller must supply 224 bytes, because SiteText::copyTo writes its whole buffer however short
// the text is.
int32_t getSite(char* out224)
{
    return Bridge::instance().getSite(out224);
}

int32_t clearAllAlarmsFile(void)
{
    return Bridge::instance().clearAllAlarmsFile();
}

namespace bridge {

// bridgeRandom calls this so that its own source needs no Bridge header, which could bring in the
// clashing C declaration.
double randomFromLocalTime()
{
    return Bridge::instance().random();
}

}  // namespace bridge
