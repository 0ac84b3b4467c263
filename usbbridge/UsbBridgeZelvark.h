#ifndef ZELVARK_USBBRIDGE_USBBRIDGEZELVARK_H
#define ZELVARK_USBBRIDGE_USBBRIDGEZELVARK_H
/*
 * The flat exports of libUsbBridgeZelvark.so. Hosts load the library by name with
 * dlopen(..., RTLD_NOW | RTLD_LOCAL) and resolve these with dlsym; the library is never linked
 * at build time. Texts are NUL-terminated ANSI; a "slot" is a device-list position 0..63; a
 * window is a handle of the platform handle registry.
 */

#include <stdint.h>

#if defined(__GNUC__)
#define ZV_BRIDGE_API __attribute__((visibility("default")))
#else
#define ZV_BRIDGE_API
#endif

#ifdef __cplusplus
namespace shared {
struct DevicesInfoLink;
struct LogRing;
}
using ZvDevicesInfoLink = shared::DevicesInfoLink;
using ZvLogRing = shared::LogRing;
extern "C" {
#else
typedef struct ZvDevicesInfoLink ZvDevicesInfoLink;
typedef struct ZvLogRing ZvLogRing;
#endif

/* Lifecycle, notifications, log and stored values. */
ZV_BRIDGE_API int32_t setProgram(int32_t programId, int32_t value2, int32_t value3);
ZV_BRIDGE_API int32_t initDLL(void);
ZV_BRIDGE_API int32_t destroyDLL(void);
ZV_BRIDGE_API int32_t setVersionZV(uint8_t major, uint8_t minor, uint8_t revision, uint8_t build);
ZV_BRIDGE_API int32_t setHandleZV(uint32_t window);
ZV_BRIDGE_API int32_t setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile,
                                  const char* logFolder);
ZV_BRIDGE_API ZvLogRing* setHandleLog(ZvLogRing* ring);
/* Exported as "random". The C library has a random() of its own, so the prototype carries the
 * export's name as its assembler label; resolve it with dlsym(bridge, "random"). */
ZV_BRIDGE_API double bridgeRandom(void) __asm__("random");
ZV_BRIDGE_API int32_t getStartSave(void* systemTime, int32_t seconds);
ZV_BRIDGE_API void* setHandleHeaderDataVB(void* pointer);
ZV_BRIDGE_API int32_t setPlotWindow(int32_t a, int32_t b, int32_t c);
ZV_BRIDGE_API int32_t doDebug(void);
ZV_BRIDGE_API int32_t setSite(const char* text);
ZV_BRIDGE_API int32_t getSite(char* out224);

/* Discovery, the device list and the per-slot link. */
ZV_BRIDGE_API int32_t getListDevices(void);
ZV_BRIDGE_API int32_t getDevicesInfoLink(ZvDevicesInfoLink* out);
ZV_BRIDGE_API int32_t setDevicesInfoLink(const ZvDevicesInfoLink* record);
ZV_BRIDGE_API int32_t getDevicesInfoLinkII(ZvDevicesInfoLink** out);
ZV_BRIDGE_API int32_t getSerialNumber(int32_t slot, char* out16);
ZV_BRIDGE_API int32_t setLinkHandle(const char* serial, uint32_t handle);
ZV_BRIDGE_API int32_t openUSB_(int32_t slot);
ZV_BRIDGE_API int32_t openUSBReady(int32_t value);
ZV_BRIDGE_API int32_t closeUSB(const char* serial);
ZV_BRIDGE_API int32_t readHeaderDataFromFile(int32_t slot, void* out);
ZV_BRIDGE_API int32_t getSamples(const char* serial);
ZV_BRIDGE_API int32_t setDevice(int32_t kind);
ZV_BRIDGE_API int32_t setTimerZV(int32_t slot, int32_t value);
ZV_BRIDGE_API int32_t setHandleBufferVolt(int16_t slot, int16_t channel, void* pointer);

/* Clock setting, beep and instrument queries. */
ZV_BRIDGE_API int32_t setLocalTimeAll(void);
ZV_BRIDGE_API int32_t zelvarkBeep(const char* serial);
ZV_BRIDGE_API int32_t partition2Seconds(const char* serial);
ZV_BRIDGE_API int32_t tictac(const char* serial);

/* Recording scheduler. */
ZV_BRIDGE_API int16_t setSchedule(void* entry);
ZV_BRIDGE_API int16_t deleteSchedule(const void* entry);
ZV_BRIDGE_API int32_t getStatusSchedule(int32_t index);
ZV_BRIDGE_API int32_t readyToNextTimer(int32_t index);
ZV_BRIDGE_API void* addSecond(void* systemTime, double seconds);

/* Download of instrument memory: a slot takes part with a node handle (openUSB_), flag 0x01 in
   the record handed back with setDevicesInfoLink and no acquisition running. */
ZV_BRIDGE_API int32_t startDownloadZV(const char* serial, int16_t partition);
ZV_BRIDGE_API int32_t abortDownloadZV(const char* serial);

/* Alarm files. */
ZV_BRIDGE_API int32_t clearAllAlarmsFile(void);
ZV_BRIDGE_API int32_t exportZVK2TXT(const char* path);
ZV_BRIDGE_API int32_t setFileNameZVK(const char* name);
/* Copies at most 65,536 16-bit words into the slot's off-line buffer; without one, nothing. */
ZV_BRIDGE_API int32_t getAlarmFileZV(int32_t slot, int32_t from, int32_t to);
ZV_BRIDGE_API int32_t updateRangeInfoAlarmZV(const char* serial, int32_t from, int32_t to, int32_t x);
ZV_BRIDGE_API int32_t setRangeViewAlarm_ZV(void* record);
ZV_BRIDGE_API int32_t setHandleBufferAlarmsZV(int32_t slot, void* pointer);
ZV_BRIDGE_API int32_t setHandleBufferAlarmsPrecZV(int32_t slot, void* pointer);
ZV_BRIDGE_API int32_t setHandleBufferAlarmsOffLineZV(int32_t slot, void* pointer);
ZV_BRIDGE_API int32_t getBufferAlarmsIndexZV(void);
ZV_BRIDGE_API int32_t unlockPlot(int16_t slot);
ZV_BRIDGE_API void* setInfoAlm(void* record);

/* Test-bench support. */
ZV_BRIDGE_API int32_t linkFromFile(const char* path);
/* Writes the step table into the test file: 0; 1 when there is none, it is still linked or it
   cannot be opened (no test file gives 1, not 36); 35 when it is too short. */
ZV_BRIDGE_API int32_t saveSpectrum(void);
ZV_BRIDGE_API int32_t setHandleBufferVppDevStd(int16_t channel, void* peakToPeak, void* deviation, void* third);
ZV_BRIDGE_API int32_t setHandleBufferDatiTest(int16_t channel, void* record);
ZV_BRIDGE_API int32_t setTest(int16_t index, float frequency, float cutOff, int32_t n, float gain, int32_t period,
                              int32_t stabilisation, int32_t unused1, int32_t unused2);
ZV_BRIDGE_API int32_t setStartTest(int32_t on);
ZV_BRIDGE_API float startPhaseTest(float a, float b);
ZV_BRIDGE_API int32_t setTypeFilterEnabled(int32_t on);
ZV_BRIDGE_API int32_t setOnlyMeanView(int32_t on);
ZV_BRIDGE_API int32_t setEnabledView(int32_t on);
ZV_BRIDGE_API int32_t setPixelXvolt(float value);
ZV_BRIDGE_API int32_t plotting(int32_t slot);

/* AlertBox port lookup. */
ZV_BRIDGE_API int32_t getAlertBoxCOM(int32_t* port);

#ifdef __cplusplus
}
#endif

#endif
