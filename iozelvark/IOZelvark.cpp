/*
 * Joins the parts of the control behind the members a host calls. Work on the instrument runs as
 * jobs on linkThread_: some members queue a job and return, others go through runSynchronous(),
 * which pumps the caller's events until the job is done. What the parts report goes to poster_ and
 * comes back to fire(), which emits a typed signal and then eventFired. Open() clears the previous
 * session before it opens a file or an instrument. Close() only begins the closing, and
 * readyToClose() turns true when the last queued call has run.
 */
#include "iozelvark/IOZelvark.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/IOZelvarkDispatch.h"
#include "iozelvark/AnsiText.h"
#include "iozelvark/control/LinkLoss.h"
#include "iozelvark/link/DeviceListRecord.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/naming/TimeTexts.h"
#include "iozelvark/protocol/DeviceRecords.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/SystemClock.h"
#include "shared/Windows1252.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace iozelvark {

namespace {

// A synchronous member waits as long as its job takes; the pump re-checks far more often.
constexpr std::chrono::hours kMemberWaitSlice{1};

// The result is a reference, so a clock given in the options has to outlive everything that keeps
// it.
const platform::Clock& clockOf(const ControlOptions& options)
{
    return options.clock ? *options.clock : platform::SystemClock::instance();
}

}  // namespace

// The parts hold references to one another, and C++ builds them in the order the class declares
// them, whatever the order of this list. streamPause_, for one, is given streamReader_, which is
// listed after it. A part's constructor may therefore store such a reference but must not call
// through one that is not built yet.
IOZelvark::IOZelvark(QObject* parent, ControlOptions options)
    : QObject(parent)
    , clock_(clockOf(options))
    , bridge_(options.bridgeLibrary)
    , poster_(*this, [this](const EngineEvent& event) { fire(event); }, logRing_)
    , handshake_(poster_)
    , streamPause_(streamReader_)
    , link_(d2xx_, poster_, streamPause_, options.timing)
    , status_(link_, state_, poster_)
    , streamReader_(link_, state_, poster_, handshake_, status_, channelModel_, streamHooks_)
    , settings_(link_, state_, poster_, status_)
    , acquisition_({link_, state_, poster_, status_, settings_, streamReader_, streamPause_, channelModel_, streamHooks_})
    , opener_(d2xx_, link_, state_, poster_, status_, settings_, channelModel_)
    , fileOpener_(state_)
    , closer_(d2xx_, link_, state_, streamHooks_)
    , traceRecorder_({link_, state_, poster_, clock_})
    , clockSetter_(clock_, [this](const ClockSetting& setting) { commitLocalTime(setting); })
    , clockCommit_({settings_, poster_, clock_, [this](const ClockSetting& setting) { rearmLocalTime(setting); }})
    , alarmFile_(state_.fileNames)
    , alarms_({link_, state_, poster_, handshake_, channelModel_})
    , alarmHistory_({link_, state_, poster_, handshake_, alarms_.tables(),
                     [this](std::function<void()> pass) { linkThread_.enqueue(std::move(pass)); }})
    , alarmFileCreator_({link_, state_, poster_, status_, alarms_.exchange(), alarms_.tables(), alarmFile_, clock_})
    , alarmReplay_({alarmFile_, poster_, handshake_, state_, workers_})
    , download_({link_, state_, poster_, transferState_, linkThread_, clock_})
    , memoryRecording_({link_, state_, poster_, streamReader_})
    , recordingSetters_({state_, poster_, linkThread_, memoryRecording_,
                         [this] { alarmFileCreator_.threadCreateAlarmFile(); }, [this] { return maxAlarms() != 0; }})
    , synchronisedSaving_({link_, state_, poster_, streamReader_, status_, memoryRecording_, traceRecorder_,
                           [this] { alarmFileCreator_.threadCreateAlarmFile(); },
                           [this] {
                               // The clock is read after the stop has returned, so the new
                               // acquisition does not carry a time from before the old one ended.
                               acquisition_.threadStopAcquire();
                               acquisition_.threadStartAcquire(clock_.localNow());
                           },
                           {link_, state_, poster_, transferState_, download_.lock(), streamReader_}, linkThread_})
    , linkThread_([this](LinkThread::Bracket bracket, const LinkThread::Work& work) { runInBracket(bracket, work); },
                  [this] { return streamReader_.readStep(); })
    , liveExport_(state_, poster_)
    , traceExport_({state_, channelModel_, poster_, transferState_, liveExport_, link_.timing()})
    , traceReplay_({state_, channelModel_, poster_, handshake_, traceRecorder_.accessLock()})
    , members_(buildMemberTable(*this))
    , events_(buildEventTable())
{
    resetLog();
    state_.reset();
    // The hooks are installed before the link thread starts, so its first read step already finds
    // them, and no hook is replaced while that thread may be calling it.
    connectParts();
    startLinkThread();
}

// The parts meet through the stream's and the recorder's hooks; each hook runs on the link thread.
void IOZelvark::connectParts()
{
    state_.fileNames.setLogSink([this](const QString& text, int debugMode) { postLog(text, debugMode); });
    alarms_.installHooks(streamHooks_);
    alarmHistory_.history().installHooks(streamHooks_);
    alarms_.handOver().setAlarmTexts(
        {[this] { alarmHistory_.texts().beginSecond(synchronisedSaving_.gapFetchRunning()); },
         [this](const shared::AlarmEvent& alarm) { alarmHistory_.texts().writeAlarm(alarm); },
         [this] { alarmHistory_.texts().endSecond(); }});
    traceRecorder_.installHooks(streamHooks_);
    streamHooks_.linkLost = [this] { LinkLoss(state_, poster_, streamHooks_).endAcquisition(); };
    liveExport_.installHooks(traceRecorder_.hooks());
    liveExport_.followAppends(streamHooks_);
    traceRecorder_.hooks().clearCurrentAlarm = [this] { alarms_.live().clearCurrentAlarm(); };
    traceRecorder_.hooks().endMemoryRecordingOfSave = [this] {
        // Queued instead of called: the hook fires from inside the recorder on the link thread,
        // and the recording is ended only after the recorder's current step has returned.
        linkThread_.enqueue([this] { synchronisedSaving_.endMemoryRecordingOfFailedSave(); }, LinkThread::Bracket::OutsidePause);
    };
    liveExport_.setRowsWanted([this](bool wanted) { wantLiveRows(wanted); });
    // The hand-over sees the alarm file only as these three calls, open, append and close, and
    // needs to know nothing of the file's type.
    alarms_.handOver().setAlarmFile({[this] { return alarmFile_.open(); },
                                     [this](const shared::AlarmEvent& alarm) { return alarmFile_.append(alarm); },
                                     [this] { alarmFile_.close(); }});
}

// Nothing here waits on the GUI thread: closing releases every acknowledgement wait first, so
// the link thread and the workers finish and can be joined. The entry is cleared here because
// no queued call reaches a control that is going.
IOZelvark::~IOZelvark()
{
    beginClose();
    transferState_.store(TransferState::Stop);
    // Stays -1 when no link is open. The job writes it through a reference to this frame, so it
    // may be read only after linkThread_.stop() has returned.
    int closedIndex = -1;
    if (state_.linked)
        linkThread_.enqueue(
            [this, &closedIndex] { closedIndex = closeLink(); },
            LinkThread::Bracket::OutsidePause);
    // The link thread goes first and the workers second; both have ended before the members they
    // use are destroyed.
    linkThread_.stop();
    workers_.joinAll();
    DeviceListRecord::markClosed(closedIndex);
}

void IOZelvark::resetLog()
{
    logRing_.clear();
    state_.implementations = 0;
    // One reading serves both times, so creation and start agree exactly until something sets them
    // apart.
    const FileTime now = systemTimeToFileTime(systemTimeOf(clock_.localNow()));
    state_.creationTime = now;
    state_.startFileTime = now;
}

void IOZelvark::startLinkThread()
{
    if (!linkThread_.start())
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

// Methods.

qint32 IOZelvark::Open(const QString& serial, qint32 handle)
{
    constexpr qint32 kResultNoSerial = 2;
    // Returns before anything is reset, so a call with an empty text leaves the present session
    // untouched.
    if (serial.isEmpty())
        return kResultNoSerial;
    // Everything the last session left behind goes before the new one is opened: state, transfer,
    // thresholds, alarm history and channel model. Lifting the closing mark matters as much,
    // because beginClose() set it to release the acknowledgement waits, and they would stay
    // released in the new session.
    state_.reset();
    transferState_.store(TransferState::Idle);
    alarms_.tables().clearThresholds();
    alarmHistory_.reset();
    channelModel_.clear();
    handshake_.setClosing(false);
    // Handle 0 means that the text is the path of a trace file; with any other value it is the
    // serial of an instrument. The handle serves only for this choice.
    const qint32 result = handle == 0 ? openTraceFile(serial) : openInstrument(serial);
    // Only a successful open takes back readyToClose, so a failed one gives the host no close to
    // wait for.
    if (result == 0)
        state_.readyToClose = false;
    return result;
}

qint32 IOZelvark::openTraceFile(const QString& path)
{
    const qint32 result = fileOpener_.open(path);
    if (result == 0)
        calibrateFromFile();
    return result;
}

// A file marked as calibrated, or carrying descriptors, scales by them as model 194 does;
// otherwise it gets model 192's descriptors and scales.
void IOZelvark::calibrateFromFile()
{
    protocol::DeviceState& instrument = state_.instrument;
    constexpr int kDescriptorModel = 194;
    constexpr int kDefaultModel = 192;
    // The model calls take the channel mask as 16 bits, so higher bits of kindOfChannels are
    // dropped.
    const auto mask = static_cast<std::uint16_t>(state_.kindOfChannels);
    if (instrument.header.calibrationFlag() != 0 || !protocol::channelTableEmpty(instrument))
        channelModel_.setCoefficients(mask, kDescriptorModel);
    else
        channelModel_.setCalibration(mask, kDefaultModel, instrument.header.channelTable());
}

// The record is written here, on the GUI thread, from what the job handed back.
qint32 IOZelvark::openInstrument(const QString& serial)
{
    DeviceOpener::Outcome outcome;
    // Set beforehand for the case that the job cannot be queued: it then never runs, and the host
    // gets 46, ThreadNotStarted, instead of an unset result.
    outcome.result = numberOf(DeviceErrorCode::ThreadNotStarted);
    // The job uses this local by reference, which holds because runSynchronous() does not return
    // before a queued job has finished.
    const std::string wanted = shared::Windows1252::encode(serial).toStdString();
    runSynchronous([this, &outcome, &wanted] {
        link_.setModel(0);
        outcome = opener_.open(wanted);
        // The durations travel back with the result, so that durationLoop is fired on the waiting
        // thread and not from inside the job.
        return JobOutcome{outcome.result, outcome.durationLoops};
    });
    // There is an entry only if the opener filled one in; otherwise the device list stays as it
    // is.
    if (outcome.entry)
        DeviceListRecord::markOpened(*outcome.entry);
    return outcome.result;
}

// The job ends with one queued call, so that readyToClose TRUE always finds the entry clear.
bool IOZelvark::Close()
{
    // Posted before the waits are released, so the host is told of the long operation ahead of the
    // events that the closing brings.
    poster_.post(EngineEvent::message(numberOf(EngineMessageCode::LongOperationStarts), 0));
    beginClose();
    alarmHistory_.timer().kill();
    download_.stopForClose();
    const bool queued = linkThread_.enqueue(
        [this] {
            const int index = closeLink();
            // Joined on the link thread, so the GUI thread never blocks on a replay. The replay
            // can end because beginClose() has already released its wait for an acknowledgement.
            traceReplay_.join();
            // Takes the last step to the control's own thread, where the device list is written.
            // Since the control is the context object, Qt drops the call if the control is
            // destroyed first, and the destructor then marks the entry itself.
            QMetaObject::invokeMethod(
                this,
                [this, index] {
                    DeviceListRecord::markClosed(index);
                    state_.readyToClose = true;
                },
                Qt::QueuedConnection);
        },
        LinkThread::Bracket::OutsidePause);
    // Without a job nothing will set readyToClose, so the host must go by the false result or the
    // infoError and not wait for it.
    if (!queued)
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
    return queued;
}

// Before the close is queued: waits are released, the stream is told a stop is
// coming, and a line that never empties holds the close up for a few seconds at most, a drain
// under way included.
void IOZelvark::beginClose()
{
    handshake_.setClosing(true);
    streamReader_.requestStop();
    link_.limitDrainBudget(link_.timing().closeDrainPassLimit);
}

// On the link thread: a running stream is stopped as a stop does it, with its events, before
// the handle goes. A trace file that a write error left unfinished gets its last try here, as
// the window it belongs to closes or the program ends.
int IOZelvark::closeLink()
{
    // The stream needs the handle for its stop, so it goes first. The index is kept for the
    // caller, which marks the device list on the GUI thread.
    streamReader_.stopForClose();
    const int index = closer_.close();
    traceRecorder_.closeUnfinished();
    return index;
}

void IOZelvark::getDevicesInfoLink(shared::DevicesInfoLink& infoLink)
{
    DeviceListRecord::registerRecord(infoLink);
}

void IOZelvark::setDuration(qint32 duration_, qint32 loop_)
{
    runDurationSetting([this, duration_, loop_] { return settings_.setDuration(duration_, loop_); });
}

// The staging goes out on the link thread and the member returns at once: a wait here would run
// whatever is posted meanwhile inside it, another window's clock setting among it. The commit,
// queued on the same thread when its second begins, follows the staging; statusChange 23 ends
// the setting.
void IOZelvark::setLocalTime()
{
    // A trace file has no instrument whose clock could be set.
    if (state_.fileMode)
        return;
    const ClockSetting setting = clockSetter_.arm();
    // The second is copied into the job because this member returns, and its locals go, before the
    // job runs.
    linkThread_.enqueue([this, second = setting.second] { settings_.stageClock(second); });
}

// The check for a late commit is made on the link thread, right before the commit goes out: a
// busy link holds it up as much as a held-up GUI thread.
void IOZelvark::commitLocalTime(const ClockSetting& setting)
{
    linkThread_.enqueue([this, setting] { clockCommit_.run(setting); });
}

// From the link thread: the commit timer lives on the GUI thread.
void IOZelvark::rearmLocalTime(const ClockSetting& setting)
{
    QMetaObject::invokeMethod(this, [this, setting] { clockSetter_.rearm(setting); }, Qt::QueuedConnection);
}

void IOZelvark::beep()
{
    runSetting([this] { settings_.beep(); });
}

void IOZelvark::ButtonLeft()
{
    pressKey(InstrumentSettings::Key::Left);
}

void IOZelvark::ButtonRight()
{
    pressKey(InstrumentSettings::Key::Right);
}

void IOZelvark::ButtonUp()
{
    pressKey(InstrumentSettings::Key::Up);
}

void IOZelvark::ButtonDown()
{
    pressKey(InstrumentSettings::Key::Down);
}

void IOZelvark::pressKey(InstrumentSettings::Key key)
{
    runSetting([this, key] { settings_.pressKey(key); });
}

void IOZelvark::sendStartQuery()
{
    runSetting([this] { settings_.sendStartQuery(); });
}

void IOZelvark::runSetting(const std::function<void()>& setting)
{
    // The reference to the setting is good for as long as the job can run, since runSynchronous()
    // waits for it. If the job cannot be queued, the setting is not run and no event tells of it.
    runSynchronous([&setting] {
        setting();
        return JobOutcome{};
    });
}

void IOZelvark::runDurationSetting(const std::function<std::optional<qint32>()>& setting)
{
    runSynchronous([&setting] {
        JobOutcome outcome;
        // A setting that returns a value makes the host get one durationLoop event with it;
        // nullopt means no event.
        if (const std::optional<qint32> memory = setting())
            outcome.durationLoops.push_back(*memory);
        return outcome;
    });
}

void IOZelvark::setVersion(qint16 major, qint16 minor, qint16 revision, qint16 last)
{
    state_.containerVersion = {major, minor, revision, last};
    // The instrument's copy has one byte for each number and leaves out the fourth. A revision of
    // 300 is held there as 300 - 256 = 44, while containerVersion keeps the full value.
    state_.instrument.hostVersion = {static_cast<std::uint8_t>(major & 0xFF), static_cast<std::uint8_t>(minor & 0xFF),
                                     static_cast<std::uint8_t>(revision & 0xFF)};
}

void IOZelvark::debug()
{
    postLog(QStringLiteral("test ancora!!"), 1);
}

void IOZelvark::endPlotTraces()
{
    // The host's answer to traceReady. It may come from inside the event's handler, because fire()
    // records the delivery before it emits.
    handshake_.acknowledgeTrace();
}

bool IOZelvark::getSamples(qint32, qint32 point, float* array, qint32 capacity)
{
    // Rules out a negative capacity before the casts below, where it would turn into a huge size
    // and let the copy run past the host's array.
    if (!array || capacity <= 0)
        return false;
    // The point number alone tells the source: one that the replay owns is copied from its page,
    // any other from a slot of the live stream. The first argument is not used.
    if (TraceReplay::owns(point))
        return traceReplay_.copyPage(point, std::span<float>(array, static_cast<std::size_t>(capacity)));
    return streamReader_.copySlot(point, std::span<float>(array, static_cast<std::size_t>(capacity)));
}

qint32 IOZelvark::read2Plot(qint32 channel) const
{
    // The mapping depends on the channel mask alone, so it needs no job on the link thread.
    return ChannelModel::read2Plot(static_cast<std::uint16_t>(state_.kindOfChannels), channel);
}

qint32 IOZelvark::plot2Read(qint32 channel) const
{
    return ChannelModel::plot2Read(static_cast<std::uint16_t>(state_.kindOfChannels), channel);
}

QString IOZelvark::read2PlotUnit(qint32 channel) const
{
    const std::string_view unit = ChannelModel::read2PlotUnit(static_cast<std::uint16_t>(state_.kindOfChannels), channel);
    return fromAnsi(unit);
}

void IOZelvark::endPlotAlarm()
{
    handshake_.acknowledgeAlarm();
}

bool IOZelvark::getAlarmActiveChannel(qint16 modulo, qint16 channel) const
{
    // The getters and setters of single alarm values act at once on the calling thread.
    // readThreshold(), saveThreshold() and updateAlarmMask() go through the exchange with the
    // instrument and so run as link jobs.
    return alarms_.members().getAlarmActiveChannel(modulo, channel);
}

void IOZelvark::setAlarmActiveChannel(qint16 modulo, qint16 channel, qint16 active_)
{
    alarms_.members().setAlarmActiveChannel(modulo, channel, active_);
}

qint16 IOZelvark::getAlarmMode(qint16 modulo, qint16 channel) const
{
    return alarms_.members().getAlarmMode(modulo, channel);
}

void IOZelvark::setAlarmMode(qint16 modulo, qint16 channel, qint16 mode)
{
    alarms_.members().setAlarmMode(modulo, channel, mode);
}

qint32 IOZelvark::getAlarmCount(qint16 modulo, qint16 channel) const
{
    return alarms_.members().getAlarmCount(modulo, channel);
}

void IOZelvark::setAlarmCount(qint16 modulo, qint16 channel, qint32 count)
{
    alarms_.members().setAlarmCount(modulo, channel, count);
}

qint32 IOZelvark::getAlarmLevel(qint16 modulo, qint16 channel) const
{
    return alarms_.members().getAlarmLevel(modulo, channel);
}

void IOZelvark::setAlarmLevel(qint16 modulo, qint16 channel, qint32 level)
{
    alarms_.members().setAlarmLevel(modulo, channel, level);
}

bool IOZelvark::readThreshold(qint16 modulo)
{
    // The yes or no travels through the outcome's number as 1 or 0 and is turned back into a bool
    // after the wait.
    return runSynchronous([this, modulo] { return JobOutcome{alarms_.exchange().readThreshold(modulo) ? 1 : 0, {}}; })
               .result
           != 0;
}

void IOZelvark::saveThreshold(qint16 modulo)
{
    runSetting([this, modulo] { alarms_.exchange().saveThreshold(modulo); });
}

void IOZelvark::updateAlarmMask()
{
    runSetting([this] { alarms_.exchange().readAlarmMasks(state_.moduleLinked); });
}

qint32 IOZelvark::getAlarmMask(qint16 modulo) const
{
    return alarms_.members().getAlarmMask(modulo);
}

qint32 IOZelvark::getAlarmMax(qint16 modulo) const
{
    return alarms_.members().getAlarmMax(modulo);
}

void IOZelvark::plotAlarmFrame(double start, double len, double)
{
    // The third argument is accepted but has no effect.
    alarmReplay_.plotAlarmFrame(start, len);
}

void IOZelvark::exportZVKFile(const QString& fileName)
{
    // The export runs on a worker, so the name is copied into it. The host learns of the end from
    // infoError alone, whichever number the export returns.
    const bool started = workers_.start([this, name = fileName.toStdString()] {
        poster_.post(EngineEvent::infoError(zvkExport_.exportZVKFile(name), 0));
    });
    if (!started)
        poster_.post(EngineEvent::infoError(numberOf(DeviceErrorCode::ThreadNotStarted), 0));
}

bool IOZelvark::readyToExit() const
{
    // Looks at the alarm replay only; the end of a close shows in readyToClose().
    return !alarmReplay_.running();
}

void IOZelvark::setInfoAlarmToSend(const shared::AlarmSettingsBlock& intervalAlm)
{
    alarmHistory_.texts().setInfoAlarmToSend(intervalAlm);
}

void IOZelvark::clearAllAlarmsFile()
{
    alarmHistory_.texts().clearAllAlarmsFile();
}

qint16 IOZelvark::getCurrentAlarms(qint16 channel) const
{
    return alarmHistory_.counters().getCurrentAlarms(channel);
}

qint16 IOZelvark::getPrecAlarms(qint16 channel) const
{
    return alarmHistory_.counters().getPrecAlarms(channel);
}

qint16 IOZelvark::getOffLineAlarms(qint16 channel) const
{
    return alarmHistory_.counters().getOffLineAlarms(channel);
}

qint32 IOZelvark::getCurrentAlarmTotal() const
{
    return alarmHistory_.counters().getCurrentAlarmTotal(state_.maxAlarms);
}

qint32 IOZelvark::exportTRC2DAT(const QString& fileName, double start, double length)
{
    return traceExport_.exportTRC2DAT(fileName, start, length);
}

void IOZelvark::plotTraceFrame(double start, double len)
{
    traceReplay_.plotTraceFrame(start, len);
}

void IOZelvark::setProgram(qint32 prog, qint32)
{
    // Only the first argument is kept; the second has no effect.
    state_.instrument.programKind = prog;
}

bool IOZelvark::readyToClose() const
{
    return state_.readyToClose;
}

void IOZelvark::startDownload(qint16 numFile)
{
    download_.startDownload(numFile);
}

void IOZelvark::abortDownload()
{
    download_.abortDownload();
}

qint32 IOZelvark::aborting(qint32 type)
{
    return download_.aborting(type);
}

bool IOZelvark::setFileNameTRC(const QString& pathTRC, const QString& nameTRC)
{
    return state_.fileNames.setFileNameTRC(pathTRC, nameTRC);
}

QString IOZelvark::getTimeFromStart(double seconds) const
{
    // The namespace is written out because inside the class the member's own name hides the free
    // function. The same holds for the four conversions below. They all count from startFileTime,
    // so their results change when a new start time is set.
    return fromAnsi(iozelvark::getTimeFromStart(state_.startFileTime, seconds));
}

QString IOZelvark::getDateFromStart(double seconds) const
{
    return fromAnsi(iozelvark::getDateFromStart(state_.startFileTime, seconds));
}

qint16 IOZelvark::getDayOfWeekFromStart(double seconds) const
{
    return static_cast<qint16>(iozelvark::getDayOfWeekFromStart(state_.startFileTime, seconds));
}

double IOZelvark::getAbsoluteTime(double relativeTime) const
{
    return iozelvark::getAbsoluteTime(state_.startFileTime, relativeTime);
}

double IOZelvark::getRelativeTime(double absoluteTime) const
{
    return iozelvark::getRelativeTime(state_.startFileTime, absoluteTime);
}

void IOZelvark::postLog(const QString& text, int debugMode)
{
    poster_.postLog(text, debugMode);
}

// Synchronous members.

IOZelvark::JobOutcome IOZelvark::runSynchronous(std::function<JobOutcome()> job, LinkThread::Bracket bracket)
{
    // A job queued from the link thread would wait for the very thread that is waiting for it.
    // Here it runs directly, its events are not held back, and firing the durations is left to
    // whoever receives the outcome.
    if (linkThread_.onLinkThread())
        return job();
    struct Run {
        JobOutcome outcome;
        std::vector<EngineEvent> held;
        std::atomic<bool> done{false};
    };
    // Shared by the waiting frame and the job, so it lives until both have let go of it.
    const auto run = std::make_shared<Run>();
    const bool queued = linkThread_.enqueue(
        [this, run, job = std::move(job)] {
            // From here to endHold() the events of the job are collected. The waiting thread is
            // pumping, and without the hold the host could get them in the middle of its own call.
            poster_.beginHold();
            run->outcome = job();
            run->held = poster_.endHold();
            // Must come after the outcome and the held events are written: the release here and
            // the acquire in the wait make both visible to the waiting thread. The notification
            // follows the store, so a woken waiter finds the flag set.
            run->done.store(true, std::memory_order_release);
            platform::notifyWaiters();
        },
        bracket);
    // Nothing ran, so there are no events to hand on and the caller gets a default outcome.
    if (!queued)
        return {};
    const auto finished = [&run] { return run->done.load(std::memory_order_acquire); };
    // A slice that runs out only starts the next one, so there is no upper limit on the wait. The
    // pump handles other events meanwhile, so other members of this control may be called before
    // this one returns.
    while (!platform::pumpUntil(finished, kMemberWaitSlice)) {
    }
    // The held events go back to the poster in one batch. The durations are fired directly, one
    // event for each value, before the member returns.
    poster_.postAll(std::move(run->held));
    for (const qint32 duration : run->outcome.durationLoops)
        fire(EngineEvent::durationLoop(duration));
    return run->outcome;
}

// Firing: the one place where every event reaches the host, on the GUI thread.

void IOZelvark::fire(const EngineEvent& event)
{
    // A log event carries a number in the ring instead of its text, so it cannot be emitted as it
    // stands.
    if (event.id() == EventId::log) {
        fireLog(event);
        return;
    }
    // Before the signal goes out, because a handler may call endPlotTraces() at once and that
    // answer needs a delivery to refer to.
    if (event.id() == EventId::traceReady)
        handshake_.traceDelivered();
    // Listeners to the typed signal are served first, then those to eventFired, with the same
    // arguments and the event's number in front.
    emitTyped(event.id(), event.args());
    emit eventFired(static_cast<qint32>(event.id()), event.args());
}

void IOZelvark::fireLog(const EngineEvent& event)
{
    const QVariantList& args = event.args();
    // Taking the text is the one step that can fail here. If the ring no longer has an entry for
    // the number, the event is dropped, and neither signal goes out.
    const std::optional<QString> text = logRing_.take(args.at(0).toInt());
    if (!text)
        return;
    // Puts the text where the number was and keeps the debug mode: {7, 1} becomes {text of entry
    // 7, 1}.
    const QVariantList fired{*text, args.at(1)};
    emitTyped(EventId::log, fired);
    emit eventFired(static_cast<qint32>(EventId::log), fired);
}

void IOZelvark::emitTyped(EventId id, const QVariantList& args)
{
    // Each position has to match the order in which the event's arguments were packed. at() needs
    // the position to exist, and value() gives 0 for an argument that cannot be converted.
    const auto i32 = [&args](int at) { return args.at(at).value<qint32>(); };
    const auto i16 = [&args](int at) { return args.at(at).value<qint16>(); };
    const auto r8 = [&args](int at) { return args.at(at).value<double>(); };
    // There is no default branch: an id without a case gets no typed signal, though fire() still
    // emits eventFired for it. A new event therefore needs its case here.
    switch (id) {
    case EventId::durationLoop:
        emit durationLoop(i32(0));
        break;
    case EventId::infoError:
        emit infoError(i32(0), i32(1));
        break;
    case EventId::traceReady:
        emit traceReady(i32(0), i32(1));
        break;
    case EventId::statusChange:
        emit statusChange(i32(0), i32(1));
        break;
    case EventId::debug:
        // The signal has a name of its own because debug() is already a member that the host
        // calls.
        emit debugEvent(i32(0), i32(1));
        break;
    case EventId::importFileStatus:
        emit importFileStatus(i32(0), i32(1));
        break;
    case EventId::sendMailReady:
        emit sendMailReady(i32(0), r8(1));
        break;
    case EventId::alarmReady:
        // Seven arguments in three widths: one of 32 bits, two of 16 bits and four doubles.
        emit alarmReady(i32(0), i16(1), i16(2), r8(3), r8(4), r8(5), r8(6));
        break;
    case EventId::exportFileStatus:
        emit exportFileStatus(i32(0), i32(1));
        break;
    case EventId::plotFileStatus:
        emit plotFileStatus(i32(0), i32(1));
        break;
    case EventId::synchronizeFileStatus:
        emit synchronizeFileStatus(i32(0), i32(1));
        break;
    case EventId::message:
        emit message(i32(0), i32(1));
        break;
    case EventId::log:
        // Expects the arguments from fireLog(), where the text has already replaced the number.
        emit log(args.at(0).toString(), i16(1));
        break;
    }
}

}  // namespace iozelvark
