/*
 * Wires the parts of the bridge together and forwards the library's exports to them. The
 * constructor hands the parts references to shared state (locks, slot records, device lists, log,
 * notifier) and registers the stop and reset callbacks that initDLL, destroyDLL and the destructor
 * run through lifecycle_. initDLL loads the D2XX library, gives it to the node table and resets
 * the tables; destroyDLL stops timers and workers, closes the nodes and only then unloads the
 * library. Many of the remaining methods only pass their arguments on, while a few read or write
 * the slot records, the device lists or the stored values directly.
 */
#include "usbbridge/bridge/Bridge.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "platform/serial/SerialPorts.h"
#include "platform/time/SystemClock.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/InstrumentWords.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace bridge {

namespace {

// StatusBlock words copied by readHeaderDataFromFile after word 2, and the module count.
constexpr std::size_t kCopiedWords[] = {1, 3, 4, 10, 11, 12, 13, 14, 15, 16};
constexpr std::size_t kSampleRateWord = 2;

// The released library's FreeLibrary-style result: non-zero for success.
constexpr std::int32_t kReleased = 1;

// The returned function keeps a reference to the notifier, so the notifier must outlive whatever
// stores the function. In Bridge this holds because notifier_ is declared before the scheduler and
// the clock setter.
std::function<void(std::uint32_t, std::uint32_t, std::int32_t)> postThroughNotifier(const Notifier& notifier)
{
    return [&notifier](std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
        notifier.post(message, wParam, lParam);
    };
}

// Advances the caller's pointer past the copied bytes, so that successive calls pack fields
// without padding. memcpy also allows a destination that is not aligned for the value's type.
void appendBytes(std::uint8_t*& out, const void* value, std::size_t size)
{
    std::memcpy(out, value, size);
    out += size;
}

}  // namespace

// The members are built in the order Bridge.h declares them, whatever the order of this list. The
// callbacks registered in the body capture this, so they are valid only as long as this object
// stays where it is.
Bridge::Bridge()
    : clock_(&platform::SystemClock::instance()),
      log_(logLock_, notifier_),
      probe_(nodes_, slots_, log_, fileLock_, timing_),
      enumerator_({nodes_, probe_, slots_, lists_, log_, notifier_, timing_}),
      links_({nodes_, probe_, slots_, lists_, notifier_, timing_}),
      queries_({lists_, nodes_, probe_, slots_}),
      scheduleTimers_(notifier_),
      scheduler_({scheduleTimers_, postThroughNotifier(notifier_), lists_, timing_.schedule}, *clock_),
      clockSetter_({lists_, nodes_, clockTimers_, postThroughNotifier(notifier_), log_}, *clock_),
      testBench_({slots_, lists_, fileLock_, notifier_, timing_}, testTimers_),
      alertBox_(systemCatalog_, platform::SerialPorts::process(), log_),
      alarmCheck_(log_),
      alarmExport_(alarmCheck_, log_, fileLock_),
      alarmReaders_(lists_, log_),
      downloadLink_(nodes_, probe_),
      download_({downloadLink_, lists_, slots_, notifier_, log_, paths_, downloadLock_, timing_}, *clock_)
{
    // The test timer goes first, so that no tick follows destroyDLL.
    lifecycle_.onStop([this] { testBench_.stop(); });
    // Reset callbacks run on initDLL by way of resetTables, stop callbacks on destroyDLL and in
    // the destructor. A part with state for both cases registers one of each.
    lifecycle_.onReset([this] { testBench_.reset(); });
    // The scheduler takes the timers in its constructor and the timers call back into the
    // scheduler, so this half of the loop can be closed only once both exist.
    scheduleTimers_.setProcedure([this](std::uint32_t timerId) { scheduler_.scheduleTimerProc(timerId); });
    // A clock setting still under way is cancelled on reset as well as on stop, ahead of the
    // scheduler's own step. The scheduler is reset here but has its timers killed in the stop
    // callback below.
    lifecycle_.onReset([this] {
        clockSetter_.cancel();
        scheduler_.reset();
    });
    lifecycle_.onStop([this] {
        clockSetter_.cancel();
        scheduler_.killAll();
    });
    // The two cases differ: a reset closes the alarm readers, a stop clears the buffers.
    lifecycle_.onReset([this] { alarmReaders_.closeAllReaders(); });
    lifecycle_.onStop([this] { alarmReaders_.clearBuffers(); });
    // links_ is not given the alarm readers or the download at construction. It reaches them
    // through these hooks, each called with the slot concerned, so closing a link can end the work
    // that depends on it.
    links_.closeHooks().closeAlarmReader = [this](int slot) { alarmReaders_.closeAlarmReader(slot); };
    // Every download worker is joined before the library and its node handles go.
    lifecycle_.onStop([this] { download_.stop(); });
    lifecycle_.onReset([this] { download_.reset(); });
    links_.closeHooks().finishDownload = [this](int slot) { download_.finishTrcFile(slot); };
}

// Runs the stop callbacks while all the members they touch still exist, since members are
// destroyed only after this body. It does not go through destroyDLL, so there is no release wait
// here.
Bridge::~Bridge()
{
    lifecycle_.stop();
}

// The instance is built on the first call, which the language makes safe against concurrent first
// calls, and is destroyed at process exit.
Bridge& Bridge::instance()
{
    static Bridge bridge;
    return bridge;
}

void Bridge::setTiming(const BridgeTiming& timing)
{
    timing_ = timing;
}

// Each part that was constructed with a clock has to be handed the new one here, and a new part
// that keeps a clock must be added to the list. random and tictac read clock_ at each call and
// need nothing more. The clock is not owned and must outlive its use.
void Bridge::setClock(const platform::Clock& clock)
{
    clock_ = &clock;
    scheduler_.setClock(clock);
    clockSetter_.setClock(clock);
    download_.setClock(clock);
}

void Bridge::setSerialPortCatalog(const SerialPortCatalog& catalog)
{
    alertBox_.setCatalog(catalog);
}

void Bridge::setSerialPorts(const platform::SerialPorts& ports)
{
    alertBox_.setPorts(ports);
}

LifecycleHooks& Bridge::lifecycle()
{
    return lifecycle_;
}

SlotLinks::CloseHooks& Bridge::closeHooks()
{
    return links_.closeHooks();
}

// The same mutex that log_ was constructed with, so a caller holding it excludes whatever the log
// writer does under it.
std::recursive_mutex& Bridge::logLock()
{
    return logLock_;
}

// Shared by the probe, the test bench and the alarm text export, which all received this mutex at
// construction.
std::recursive_mutex& Bridge::fileLock()
{
    return fileLock_;
}

std::recursive_mutex& Bridge::downloadLock()
{
    return downloadLock_;
}

LogWriter& Bridge::log()
{
    return log_;
}

InstrumentProbe& Bridge::probe()
{
    return probe_;
}

DeviceLists& Bridge::lists()
{
    return lists_;
}

const StoredValues& Bridge::storedValues() const
{
    return stored_;
}

const PathSettings& Bridge::paths() const
{
    return paths_;
}

// The id is kept for getListDevices, which passes it to the enumerator, so it has to be set before
// an enumeration that should use it.
std::int32_t Bridge::setProgram(std::int32_t programId, std::int32_t value2, std::int32_t value3)
{
    stored_.programId = programId;
    stored_.programValues = {value2, value3};
    return programId;
}

// A library that does not load leaves d2xx_ null, and the node table is then given a null library.
// The tables are reset in either case; only the result tells the caller which it was.
std::int32_t Bridge::initDLL()
{
    auto library = std::make_unique<platform::d2xx::D2xxLibrary>();
    d2xx_ = library->loaded() ? std::move(library) : nullptr;
    nodes_.setLibrary(d2xx_.get());
    resetTables();
    return d2xx_ ? result::kOk : result::kNoLibrary;
}

// Of the stored values only the plot window returns to its defaults. The program id, version and
// header pointer survive, so a host may set them before initDLL.
void Bridge::resetTables()
{
    links_.setDevice(0);
    log_.resetIndex();
    site_.clear();
    stored_.plotWindow = StoredValues::kPlotWindowDefaults;
    lifecycle_.reset();
}

std::int32_t Bridge::destroyDLL()
{
    // Timers and workers first, so that no callback of the library runs once this returns.
    lifecycle_.stop();
    // Without a loaded library there are no nodes to close, and 0 tells the caller that nothing
    // was released. The stop callbacks above have run all the same.
    if (!d2xx_)
        return 0;
    // Closing a node needs the library, so this must come before the unloading below.
    releaseNodes();
    lifecycle_.release();
    std::this_thread::sleep_for(timing_.releaseWait);
    // The node table holds a plain pointer to the library, so it is cleared before reset destroys
    // the object it points to.
    nodes_.setLibrary(nullptr);
    d2xx_.reset();
    return kReleased;
}

// Tries to close each slot that has a handle. When the close reports anything but FT_OK the handle
// is forgotten instead, so that no slot goes on using it after the library has gone.
void Bridge::releaseNodes()
{
    for (int i = 0; i < NodeTable::kSlots; ++i) {
        if (nodes_.hasHandle(i) && nodes_.close(i) != platform::d2xx::FT_OK)
            nodes_.forget(i);
    }
}

std::int32_t Bridge::setVersionZV(std::uint8_t major, std::uint8_t minor, std::uint8_t revision, std::uint8_t build)
{
    stored_.version = {major, minor, revision, build};
    return major;
}

// The echoed handle is the same 32 bits read as signed: 0x80000000 and above come back negative,
// which is not an error code.
std::int32_t Bridge::setHandleZV(std::uint32_t window)
{
    notifier_.setWindow(window);
    return static_cast<std::int32_t>(window);
}

// The log folder is accepted for the sake of the signature and ignored.
std::int32_t Bridge::setPathFile(const char* traceFolder, const char* alarmFolder, const char* allAlarmsFile,
                                 const char* /*logFolder*/)
{
    paths_.setPathFile(traceFolder, alarmFolder, allAlarmsFile);
    return 0;
}

shared::LogRing* Bridge::setHandleLog(shared::LogRing* ring)
{
    log_.setRing(ring);
    return ring;
}

// The value is the millisecond part of the local time, not a generated sequence: at 437 ms it is
// 0.437. It lies between 0 and 0.999, and calls within the same millisecond return the same
// number.
double Bridge::random() const
{
    return clock_->localNow().time().msec() * 0.001;
}

std::int32_t Bridge::getStartSave(void* /*out*/, std::int32_t /*seconds*/) const
{
    return 0;
}

// Only the address is kept, so the memory stays the caller's.
void* Bridge::setHandleHeaderDataVB(void* pointer)
{
    stored_.headerData = pointer;
    return pointer;
}

std::int32_t Bridge::setPlotWindow(std::int32_t a, std::int32_t b, std::int32_t c)
{
    stored_.plotWindow = {a, b, c};
    return a;
}

std::int32_t Bridge::setSite(const char* text)
{
    return site_.set(text);
}

std::int32_t Bridge::getSite(char* out) const
{
    site_.copyTo(out);
    return 0;
}

std::int32_t Bridge::clearAllAlarmsFile()
{
    paths_.clearAllAlarmsFile();
    return 0;
}

std::int32_t Bridge::exportZVK2TXT(const char* path) const
{
    return alarmExport_.exportZVK2TXT(path);
}

std::int32_t Bridge::setFileNameZVK(const char* name)
{
    return alarmReaders_.setFileNameZVK(name);
}

std::int32_t Bridge::getAlarmFileZV(std::int32_t slot, std::int32_t from, std::int32_t to)
{
    return alarmReaders_.getAlarmFileZV(slot, from, to);
}

std::int32_t Bridge::updateRangeInfoAlarmZV(const char* serial, std::int32_t from, std::int32_t to, std::int32_t /*x*/)
{
    return alarmReaders_.updateRangeInfoAlarmZV(serial, from, to);
}

std::int32_t Bridge::setRangeViewAlarm_ZV(void* record)
{
    alarmReaders_.setRangeViewAlarm(record);
    return 0;
}

std::int32_t Bridge::setHandleBufferAlarmsZV(std::int32_t slot, void* buffer)
{
    alarmReaders_.setBufferAlarms(slot, buffer);
    return 0;
}

std::int32_t Bridge::setHandleBufferAlarmsPrecZV(std::int32_t slot, void* buffer)
{
    alarmReaders_.setBufferAlarmsPrec(slot, buffer);
    return 0;
}

std::int32_t Bridge::setHandleBufferAlarmsOffLineZV(std::int32_t slot, void* buffer)
{
    alarmReaders_.setBufferAlarmsOffLine(slot, buffer);
    return 0;
}

std::int32_t Bridge::getBufferAlarmsIndexZV() const
{
    // No operation sets the buffer index.
    return 0;
}

std::int32_t Bridge::unlockPlot(std::int16_t slot) const
{
    return alarmReaders_.unlockPlot(slot);
}

void* Bridge::setInfoAlm(void* record)
{
    return alarmReaders_.setInfoAlm(record);
}

std::int32_t Bridge::startDownloadZV(const char* serial, std::int16_t partition)
{
    return download_.startDownloadZV(serial, partition);
}

std::int32_t Bridge::abortDownloadZV(const char* serial)
{
    return download_.abortDownloadZV(serial);
}

// The same finish that links_ triggers through its finishDownload hook.
std::int32_t Bridge::finishTrcFile(int slot)
{
    return download_.finishTrcFile(slot);
}

const BridgeDownload& Bridge::download() const
{
    return download_;
}

const AlarmFileCheck& Bridge::alarmFileCheck() const
{
    return alarmCheck_;
}

// Returns kOk whatever the enumeration finds; the outcome has to be read from the device lists.
std::int32_t Bridge::getListDevices()
{
    enumerator_.getListDevices(stored_.programId);
    return result::kOk;
}

// Copies the whole record, so the caller's copy does not follow later changes. A null pointer is
// skipped and the result is 0 either way.
std::int32_t Bridge::getDevicesInfoLink(shared::DevicesInfoLink* out) const
{
    if (out)
        std::memcpy(out, &lists_.current(), sizeof *out);
    return 0;
}

// Overwrites the bridge's current record as a whole, without checking single fields, so serials
// and slots looked up afterwards come from the caller's data.
std::int32_t Bridge::setDevicesInfoLink(const shared::DevicesInfoLink* record)
{
    if (record)
        std::memcpy(&lists_.current(), record, sizeof *record);
    return 0;
}

// Hands out the address of the bridge's own record rather than a copy. Writes through it change
// the lists directly, and the caller must not free it.
std::int32_t Bridge::getDevicesInfoLinkII(shared::DevicesInfoLink** out)
{
    if (out)
        *out = &lists_.current();
    return 0;
}

// Copies the full fixed width of the serial field, so out needs room for all of it and not just
// for the visible text. With an invalid slot out stays as it was.
std::int32_t Bridge::getSerialNumber(std::int32_t slot, char* out) const
{
    if (out && SlotRecords::valid(slot)) {
        const auto& serial = lists_.current().serial[static_cast<std::size_t>(slot)];
        std::memcpy(out, serial.data(), serial.size());
    }
    return 0;
}

std::int32_t Bridge::setLinkHandle(const char* serial, std::uint32_t handle)
{
    return lists_.setLinkHandle(serial, handle);
}

// The enumeration is passed as a callback, so links_ can ask for a fresh device list with the
// stored program id without knowing the enumerator's arguments.
std::int32_t Bridge::openUSB_(std::int32_t slot)
{
    return links_.openUSB(slot, [this] { getListDevices(); });
}

std::int32_t Bridge::closeUSB(const char* serial)
{
    links_.closeUSB(serial);
    return 0;
}

// Writes a packed record: a 32-bit zero, the 32-bit sample rate, the words of kCopiedWords in that
// order, then a zeroed tail whose length depends on the module count. The caller must provide room
// for it all, as no size is passed in.
std::int32_t Bridge::readHeaderDataFromFile(std::int32_t slot, void* out) const
{
    if (!out || !SlotRecords::valid(slot))
        return 0;
    const SlotRecord& record = slots_[slot];
    const auto& words = record.status.words;
    auto* at = static_cast<std::uint8_t*>(out);
    // The original's first field is the address of the sample-counter table; nothing reads it
    // and an address does not fit 32 bits.
    const std::uint32_t noAddress = 0;
    appendBytes(at, &noAddress, sizeof noAddress);
    // Goes through a 32-bit local so that the field takes four bytes whatever the width of the
    // stored word.
    const std::uint32_t sampleRate = words[kSampleRateWord];
    appendBytes(at, &sampleRate, sizeof sampleRate);
    for (const std::size_t word : kCopiedWords)
        appendBytes(at, &words[word], sizeof words[word]);
    // Two per-slot values and two per-module tables that nothing in the bridge fills.
    const std::size_t modules = std::min<std::uint16_t>(words[kActiveModulesWord], kMaxModules);
    // The cap on modules bounds this tail. For 3 modules it is 2 * 2 + 3 * 2 * 2 = 16 bytes.
    std::memset(at, 0, 2 * sizeof(std::uint16_t) + modules * 2 * sizeof(std::uint16_t));
    return 0;
}

// The position in the device list serves as the slot index. A result of 0 means either an unknown
// serial or a counter still at 0.
std::int32_t Bridge::getSamples(const char* serial) const
{
    const int position = lists_.findSerial(serial);
    return position < 0 ? 0 : static_cast<std::int32_t>(slots_[position].sampleCounter);
}

std::int32_t Bridge::setDevice(std::int32_t kind)
{
    links_.setDevice(kind);
    return 0;
}

std::int32_t Bridge::setTimerZV(std::int32_t slot, std::int32_t value)
{
    if (!SlotRecords::valid(slot))
        return 0;
    // The module count at the time of the call picks the field: 0 or 1 module sets timerSingle, 2
    // or more set timerModules. A later change of the count does not move the value.
    SlotRecord& record = slots_[slot];
    (record.status.words[kActiveModulesWord] < 2 ? record.timerSingle : record.timerModules) = value;
    return 0;
}

std::int32_t Bridge::setHandleBufferVolt(std::int16_t slot, std::int16_t channel, void* pointer)
{
    // Both indexes are checked because they come straight from the host; a call out of range
    // changes nothing and still returns 0. The buffer itself is not owned.
    if (SlotRecords::valid(slot) && channel >= 0 && channel < static_cast<std::int16_t>(SlotRecord::kChannels))
        slots_[slot].voltBuffers[static_cast<std::size_t>(channel)] = pointer;
    return 0;
}

std::int32_t Bridge::setLocalTimeAll()
{
    clockSetter_.setLocalTimeAll();
    return 0;
}

std::int32_t Bridge::zelvarkBeep(const char* serial) const
{
    return queries_.zelvarkBeep(serial);
}

std::int32_t Bridge::partition2Seconds(const char* serial) const
{
    return queries_.partition2Seconds(serial);
}

// The clock goes along with each call, so queries_ needs no update in setClock.
std::int32_t Bridge::tictac(const char* serial) const
{
    return queries_.tictac(serial, *clock_);
}

std::int16_t Bridge::setSchedule(shared::ScheduleEntry& entry)
{
    return scheduler_.setSchedule(entry);
}

std::int16_t Bridge::deleteSchedule(const shared::ScheduleEntry& entry)
{
    return scheduler_.deleteSchedule(entry);
}

std::int32_t Bridge::getStatusSchedule(std::int32_t index) const
{
    return scheduler_.getStatusSchedule(index);
}

std::int32_t Bridge::readyToNextTimer(std::int32_t index)
{
    scheduler_.readyToNextTimer(index);
    return 0;
}

shared::SystemTime Bridge::addSecond(double seconds) const
{
    return scheduler_.addSecond(seconds);
}

std::int32_t Bridge::linkFromFile(const char* path)
{
    return testBench_.linkFromFile(path);
}

std::int32_t Bridge::saveSpectrum()
{
    return testBench_.saveSpectrum();
}

std::int32_t Bridge::setHandleBufferVppDevStd(std::int16_t channel, void* peakToPeak, void* deviation, void* third)
{
    return testBench_.setHandleBufferVppDevStd(channel, peakToPeak, deviation, third);
}

std::int32_t Bridge::setHandleBufferDatiTest(std::int16_t channel, void* record)
{
    return testBench_.setHandleBufferDatiTest(channel, record);
}

// The exported flag is an integer and any non-zero value switches stabilisation on, as it does for
// the flag of setStartTest.
std::int32_t Bridge::setTest(std::int16_t index, float frequency, float cutOff, std::int32_t n, float gain,
                             std::int32_t period, std::int32_t stabilisation)
{
    testBench_.setTest(index, frequency, cutOff, n, gain, period, stabilisation != 0);
    return 0;
}

std::int32_t Bridge::setStartTest(std::int32_t on)
{
    return testBench_.setStartTest(on != 0);
}

float Bridge::startPhaseTest(float a, float b)
{
    return testBench_.startPhaseTest(a, b);
}

std::int32_t Bridge::setTypeFilterEnabled(std::int32_t on)
{
    return testBench_.setTypeFilterEnabled(on);
}

std::int32_t Bridge::setOnlyMeanView(std::int32_t on)
{
    return testBench_.setOnlyMeanView(on);
}

std::int32_t Bridge::setEnabledView(std::int32_t on)
{
    return testBench_.setEnabledView(on);
}

std::int32_t Bridge::setPixelXvolt(float value)
{
    testBench_.setPixelXvolt(value);
    return 0;
}

std::int32_t Bridge::plotting(std::int32_t slot)
{
    return testBench_.plotting(slot);
}

std::int32_t Bridge::getAlertBoxCOM(std::int32_t* port) const
{
    return alertBox_.getAlertBoxCOM(port);
}

const TestBench& Bridge::testBench() const
{
    return testBench_;
}

const Scheduler& Bridge::scheduler() const
{
    return scheduler_;
}

const ClockSetter& Bridge::clockSetter() const
{
    return clockSetter_;
}

std::int32_t Bridge::getHeaderFileZV(int slot, int partition)
{
    return probe_.getHeaderFileZV(slot, partition);
}

int Bridge::findDeviceSlot(const char* serial) const
{
    return lists_.findDeviceSlot(serial);
}

// Makes no range check of its own, unlike the exports that take a slot from the host, so callers
// pass an index they know to be valid.
const SlotRecord& Bridge::slot(int index) const
{
    return slots_[index];
}

}  // namespace bridge
