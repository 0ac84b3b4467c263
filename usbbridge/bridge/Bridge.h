/*
 * Declares the object that owns all the state of the bridge and offers one method for each
 * operation the host can ask for. Calls enter through these methods and go on to the part that
 * does the work; the parts share slot records, device lists, locks, log and notifier by reference
 * to members of the same Bridge. The order of the private members is therefore part of the design:
 * what others refer to stands above them, so it is built earlier and destroyed later. initDLL
 * loads the device library and destroyDLL releases it, while the destructor only runs the stop
 * callbacks.
 */
#pragma once

#include "shared/DevicesInfoLink.h"
#include "shared/LogRing.h"
#include "shared/ScheduleEntry.h"
#include "usbbridge/alarms/AlarmFileCheck.h"
#include "usbbridge/alarms/AlarmReaders.h"
#include "usbbridge/alarms/AlarmTextExport.h"
#include "usbbridge/alarms/AlertBoxLookup.h"
#include "usbbridge/alarms/SystemSerialPortCatalog.h"
#include "usbbridge/bridge/LifecycleHooks.h"
#include "usbbridge/clock/ClockSetter.h"
#include "usbbridge/clock/ClockTimers.h"
#include "usbbridge/devices/DeviceEnumerator.h"
#include "usbbridge/devices/InstrumentQueries.h"
#include "usbbridge/devices/SlotLinks.h"
#include "usbbridge/download/BridgeDownload.h"
#include "usbbridge/download/NodeDownloadLink.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/host/PathSettings.h"
#include "usbbridge/host/SiteText.h"
#include "usbbridge/host/StoredValues.h"
#include "usbbridge/link/BridgeTiming.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/InstrumentProbe.h"
#include "usbbridge/link/NodeTable.h"
#include "usbbridge/link/SlotRecords.h"
#include "usbbridge/schedule/ScheduleTimers.h"
#include "usbbridge/schedule/Scheduler.h"
#include "usbbridge/testbench/TestBench.h"
#include "usbbridge/testbench/TestTimers.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace platform {
class Clock;
class SerialPorts;
}
namespace platform::d2xx {
// Only declared here, while the unique_ptr member needs the complete class to delete it. The
// constructor and destructor must therefore stay in Bridge.cpp, which includes the full header.
class D2xxLibrary;
}

namespace bridge {

// The state of the bridge library and the logic behind its exports. The shared library keeps
// one instance for the process (instance()); tests build their own. Every export runs on the
// caller's thread and blocks it; nothing here pumps events, so no handler or timer can change
// the lists in the middle of an enumeration.
class Bridge {
public:
    Bridge();
    ~Bridge();
    // The members refer to one another and the registered callbacks capture this, so a copy would
    // still work on the first object's state.
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    static Bridge& instance();

    void setTiming(const BridgeTiming& timing);
    // The clock is kept by address and must outlive the bridge or be replaced before it goes.
    void setClock(const platform::Clock& clock);
    // The AlertBox lookup's view of the machine; the system's ports and the process table by default.
    void setSerialPortCatalog(const SerialPortCatalog& catalog);
    void setSerialPorts(const platform::SerialPorts& ports);

    // Open to other code so that it can add its own stop and reset steps to those the constructor
    // registers.
    LifecycleHooks& lifecycle();
    SlotLinks::CloseHooks& closeHooks();
    std::recursive_mutex& logLock();
    std::recursive_mutex& fileLock();
    std::recursive_mutex& downloadLock();
    LogWriter& log();
    InstrumentProbe& probe();
    DeviceLists& lists();
    const StoredValues& storedValues() const;
    const PathSettings& paths() const;

    std::int32_t setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3);
    // Can be called again to reset the tables; the values given to setProgram, setVersionZV and
    // setHandleHeaderDataVB are kept.
    std::int32_t initDLL();
    // Blocks for the release wait when a library was loaded. Returns 1 after a release and 0 when
    // there was none to release.
    std::int32_t destroyDLL();
    std::int32_t setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build);
    std::int32_t setHandleZV(std::uint32_t window);
    std::int32_t setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile,
                             const char* logFolder);
    // Returns the pointer it was given, not the ring used before.
    shared::LogRing* setHandleLog(shared::LogRing* ring);
    double random() const;
    std::int32_t getStartSave(void* out, std::int32_t seconds) const;
    void* setHandleHeaderDataVB(void* pointer);
    std::int32_t setPlotWindow(std::int32_t a, std::int32_t b, std::int32_t c);
    std::int32_t setSite(const char* text);
    std::int32_t getSite(char* out) const;
    std::int32_t clearAllAlarmsFile();

    std::int32_t exportZVK2TXT(const char* path) const;
    std::int32_t setFileNameZVK(const char* name);
    std::int32_t getAlarmFileZV(std::int32_t slot, std::int32_t from, std::int32_t to);
    std::int32_t updateRangeInfoAlarmZV(const char* serial, std::int32_t from, std::int32_t to, std::int32_t x);
    std::int32_t setRangeViewAlarm_ZV(void* record);
    std::int32_t setHandleBufferAlarmsZV(std::int32_t slot, void* buffer);
    std::int32_t setHandleBufferAlarmsPrecZV(std::int32_t slot, void* buffer);
    std::int32_t setHandleBufferAlarmsOffLineZV(std::int32_t slot, void* buffer);
    std::int32_t getBufferAlarmsIndexZV() const;
    std::int32_t unlockPlot(std::int16_t slot) const;
    void* setInfoAlm(void* record);
    std::int32_t startDownloadZV(const char* serial, std::int16_t partition);
    std::int32_t abortDownloadZV(const char* serial);
    // closeNode's finish of a download file still open: 36 when none is.
    std::int32_t finishTrcFile(int slot);
    const BridgeDownload& download() const;

    // The alarm-file check itself, which the exports use without repair.
    const AlarmFileCheck& alarmFileCheck() const;

    std::int32_t getListDevices();
    std::int32_t getDevicesInfoLink(shared::DevicesInfoLink* out) const;
    std::int32_t setDevicesInfoLink(const shared::DevicesInfoLink* record);
    // Gives access to the live record, whereas getDevicesInfoLink fills a copy.
    std::int32_t getDevicesInfoLinkII(shared::DevicesInfoLink** out);
    std::int32_t getSerialNumber(std::int32_t slot, char* out) const;
    std::int32_t setLinkHandle(const char* serial, std::uint32_t handle);
    std::int32_t openUSB_(std::int32_t slot);
    std::int32_t closeUSB(const char* serial);
    std::int32_t readHeaderDataFromFile(std::int32_t slot, void* out) const;
    // The serial must be in the device list; otherwise the result is 0.
    std::int32_t getSamples(const char* serial) const;
    std::int32_t setDevice(std::int32_t kind);
    std::int32_t setTimerZV(std::int32_t slot, std::int32_t value);
    std::int32_t setHandleBufferVolt(std::int16_t slot, std::int16_t channel, void* pointer);

    std::int32_t setLocalTimeAll();
    std::int32_t zelvarkBeep(const char* serial) const;
    std::int32_t partition2Seconds(const char* serial) const;
    std::int32_t tictac(const char* serial) const;

    std::int16_t setSchedule(shared::ScheduleEntry& entry);
    std::int16_t deleteSchedule(const shared::ScheduleEntry& entry);
    std::int32_t getStatusSchedule(std::int32_t index) const;
    std::int32_t readyToNextTimer(std::int32_t index);
    shared::SystemTime addSecond(double seconds) const;

    std::int32_t linkFromFile(const char* path);
    std::int32_t saveSpectrum();
    std::int32_t setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third);
    std::int32_t setHandleBufferDatiTest(std::int16_t channel, void* record);
    std::int32_t setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
                         std::int32_t period, std::int32_t stabilisation);
    std::int32_t setStartTest(std::int32_t on);
    float startPhaseTest(float a, float b);
    std::int32_t setTypeFilterEnabled(std::int32_t on);
    std::int32_t setOnlyMeanView(std::int32_t on);
    std::int32_t setEnabledView(std::int32_t on);
    std::int32_t setPixelXvolt(float value);
    std::int32_t plotting(std::int32_t slot);

    std::int32_t getAlertBoxCOM(std::int32_t* port) const;

    const Scheduler& scheduler() const;
    const TestBench& testBench() const;
    const ClockSetter& clockSetter() const;

    // Used by the download and the scheduler.
    std::int32_t getHeaderFileZV(int slot, int partition);
    int findDeviceSlot(const char* serial) const;
    const SlotRecord& slot(int index) const;

private:
    // The part of initDLL that runs whether or not the library loaded.
    void resetTables();
    void releaseNodes();

    // The locks come first because the log, the probe, the test bench, the alarm export and the
    // download below receive references to them. They are recursive, so a thread that already
    // holds one can enter a part that takes it again.
    std::recursive_mutex logLock_;
    std::recursive_mutex fileLock_;
    std::recursive_mutex downloadLock_;
    BridgeTiming timing_;
    // Not owned; it is the system clock until setClock replaces it, and never null.
    const platform::Clock* clock_;
    // Null while no library is loaded. It stands above nodes_, which holds a plain pointer to it,
    // so the node table is destroyed first.
    std::unique_ptr<platform::d2xx::D2xxLibrary> d2xx_;
    StoredValues stored_;
    PathSettings paths_;
    SiteText site_;
    // Above the log, the enumerator, the scheduler and the clock setter, which all post through
    // it.
    Notifier notifier_;
    LogWriter log_;
    SlotRecords slots_;
    NodeTable nodes_;
    DeviceLists lists_;
    InstrumentProbe probe_;
    DeviceEnumerator enumerator_;
    SlotLinks links_;
    InstrumentQueries queries_;
    // Must precede scheduler_, which is constructed with it; the way back is set in the
    // constructor's body.
    ScheduleTimers scheduleTimers_;
    Scheduler scheduler_;
    ClockTimers clockTimers_;
    ClockSetter clockSetter_;
    TestTimers testTimers_;
    TestBench testBench_;
    // The default catalogue for alertBox_, which keeps its address, so it is declared first. It
    // stays in place, unused by the lookup, after setSerialPortCatalog names another.
    SystemSerialPortCatalog systemCatalog_;
    AlertBoxLookup alertBox_;
    AlarmFileCheck alarmCheck_;
    AlarmTextExport alarmExport_;
    AlarmReaders alarmReaders_;
    // Gives the download its access to the nodes and the probe, and has to exist before download_.
    NodeDownloadLink downloadLink_;
    BridgeDownload download_;
    // Declared last, so it is destroyed first and its callbacks are gone before the parts they
    // refer to.
    LifecycleHooks lifecycle_;
};

}  // namespace bridge
