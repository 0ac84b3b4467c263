#pragma once

#include "iozelvark/EventTable.h"
#include "iozelvark/alarms/AlarmControl.h"
#include "iozelvark/alarms/AlarmHistoryControl.h"
#include "iozelvark/alarms/AlarmFile.h"
#include "iozelvark/alarms/AlarmFileCreator.h"
#include "iozelvark/alarms/AlarmReplay.h"
#include "iozelvark/alarms/ZvkExport.h"
#include "iozelvark/channels/ChannelModel.h"
#include "iozelvark/control/BridgeLibrary.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"
#include "iozelvark/control/LinkThread.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/download/Download.h"
#include "iozelvark/download/TransferState.h"
#include "iozelvark/export/LiveExport.h"
#include "iozelvark/export/TraceExport.h"
#include "platform/sync/WorkerThreads.h"
#include "iozelvark/link/ClockCommit.h"
#include "iozelvark/link/ClockSetter.h"
#include "iozelvark/link/DeviceOpener.h"
#include "iozelvark/link/InstrumentSettings.h"
#include "iozelvark/link/LinkCloser.h"
#include "iozelvark/link/StatusReader.h"
#include "iozelvark/link/TraceFileOpener.h"
#include "iozelvark/orchestration/MemoryRecordingJob.h"
#include "iozelvark/orchestration/SynchronisedSaving.h"
#include "iozelvark/orchestration/RecordingSetters.h"
#include "iozelvark/protocol/EngineTiming.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/recording/TraceRecorder.h"
#include "iozelvark/replay/TraceReplay.h"
#include "iozelvark/stream/Acquisition.h"
#include "iozelvark/stream/StreamHooks.h"
#include "iozelvark/stream/StreamReader.h"
#include "iozelvark/stream/TransmissionPause.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "platform/dispatch/MemberTable.h"
#include "shared/DevicesInfoLink.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
}

namespace iozelvark {

// What a control takes from its creator; the defaults are those of a host program.
struct ControlOptions {
    const platform::Clock* clock = nullptr;  // the system clock when null
    std::string bridgeLibrary = BridgeLibrary::kDefaultName;
    protocol::EngineTiming timing;
};

// The device control of one device window: it does all input and output with one instrument
// or one recording file. It lives on the GUI thread, is reset and reused for every Open, and
// reaches its host through the typed members below, its signals, and the member table for
// late-bound callers.
class IOZelvark final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint32 ErrorNumber READ ErrorNumber)
    Q_PROPERTY(QString ErrorDescription READ ErrorDescription)
    Q_PROPERTY(qint32 IndexUSB READ IndexUSB)
    Q_PROPERTY(bool linked READ linked)
    Q_PROPERTY(QString serialNumber READ serialNumber)
    Q_PROPERTY(QString versionStr READ versionStr)
    Q_PROPERTY(qint32 maxAlarms READ maxAlarms)
    Q_PROPERTY(qint32 frequency READ frequency WRITE setFrequency)
    Q_PROPERTY(qint16 kindOfChannels READ kindOfChannels WRITE setKindOfChannels)
    Q_PROPERTY(QString alias READ alias WRITE setAlias)
    Q_PROPERTY(bool radio READ radio WRITE setRadio)
    Q_PROPERTY(qint32 siteNumber READ siteNumber WRITE setSiteNumber)
    Q_PROPERTY(qint32 siteNumberTotal READ siteNumberTotal)
    Q_PROPERTY(bool savingOnFile READ savingOnFile WRITE setSavingOnFile)
    Q_PROPERTY(bool savingOnZelvark READ savingOnZelvark WRITE setSavingOnZelvark)
    Q_PROPERTY(qint32 channels READ channels)
    Q_PROPERTY(qint32 duration READ duration)
    Q_PROPERTY(QString site READ site WRITE setSite)
    Q_PROPERTY(bool acquiring READ acquiring WRITE setAcquiring)
    Q_PROPERTY(qint32 statusLink READ statusLink)
    Q_PROPERTY(qint32 activeModules READ activeModules)
    Q_PROPERTY(qint32 moduleLinked READ moduleLinked)
    Q_PROPERTY(bool transmittingToDisplay READ transmittingToDisplay WRITE setTransmittingToDisplay)
    Q_PROPERTY(qint32 sizeSlot READ sizeSlot)
    Q_PROPERTY(qint32 currentSamples READ currentSamples)
    Q_PROPERTY(bool saving READ saving WRITE setSaving)
    Q_PROPERTY(bool exportTrace READ exportTrace WRITE setExportTrace)
    Q_PROPERTY(double totalLengthTime READ totalLengthTime)
    Q_PROPERTY(QString code READ code)
    Q_PROPERTY(QString group READ group)
    Q_PROPERTY(bool defaultName READ defaultName WRITE setDefaultName)
    Q_PROPERTY(qint32 samplesForPage READ samplesForPage WRITE setSamplesForPage)
    Q_PROPERTY(qint32 pixelForPage READ pixelForPage WRITE setPixelForPage)
    Q_PROPERTY(QString firmwareStr READ firmwareStr)
    Q_PROPERTY(qint32 versionDevice READ versionDevice)
    Q_PROPERTY(qint16 device READ device)
    Q_PROPERTY(qint32 implementations READ implementations WRITE setImplementations)
    Q_PROPERTY(double lostSamples READ lostSamples)
    Q_PROPERTY(double lostTime READ lostTime)
    Q_PROPERTY(QString pathFile READ pathFile WRITE setPathFile)
    Q_PROPERTY(QString fileNameALM READ fileNameALM)
    Q_PROPERTY(QString partPath READ partPath)
    Q_PROPERTY(QString nameTRC READ nameTRC)

public:
    explicit IOZelvark(QObject* parent = nullptr, ControlOptions options = {});
    ~IOZelvark() override;
    IOZelvark(const IOZelvark&) = delete;
    IOZelvark& operator=(const IOZelvark&) = delete;

    // Properties.
    qint32 ErrorNumber() const;
    QString ErrorDescription() const;
    qint32 IndexUSB() const;
    bool linked() const;
    QString serialNumber() const;
    QString versionStr() const;
    qint32 maxAlarms() const;
    // A rate of 0 is first set to the default rate.
    qint32 frequency();
    void setFrequency(qint32 hz);
    qint16 kindOfChannels() const;
    // Masks outside 1-15 are ignored.
    void setKindOfChannels(qint16 mask);
    QString alias() const;
    void setAlias(const QString& alias);
    bool radio() const;
    void setRadio(bool on);
    qint32 siteNumber() const;
    void setSiteNumber(qint32 site);
    qint32 siteNumberTotal() const;
    bool savingOnFile() const;
    // While acquiring: TRUE starts the stream when needed and opens the trace file, FALSE
    // finishes it; both on the link thread, returning at once.
    void setSavingOnFile(bool flag);
    bool savingOnZelvark() const;
    // TRUE starts or joins the instrument's recording into its memory on the link thread and
    // returns once that job has ended, posted events flowing meanwhile; then the alarm file
    // follows when thresholds are set. FALSE only clears the flag.
    void setSavingOnZelvark(bool flag);
    // The instrument was already recording into its memory when this control's recording
    // joined it, rather than started it.
    bool joinedRecording() const;
    qint32 channels() const;
    qint32 duration() const;
    QString site() const;
    void setSite(const QString& site);
    bool acquiring() const;
    // Returns at once; the start or the stop runs on the link thread.
    void setAcquiring(bool flag);
    qint32 statusLink() const;
    qint32 activeModules() const;
    qint32 moduleLinked() const;
    bool transmittingToDisplay() const;
    void setTransmittingToDisplay(bool flag);
    qint32 sizeSlot() const;
    qint32 currentSamples() const;
    bool saving() const;
    void setSaving(bool value);
    bool exportTrace() const;
    void setExportTrace(bool exportTrace);
    double totalLengthTime() const;
    QString code() const;
    QString group() const;
    bool defaultName() const;
    void setDefaultName(bool defaultName);
    qint32 samplesForPage() const;
    void setSamplesForPage(qint32 samplesForPage);
    qint32 pixelForPage() const;
    void setPixelForPage(qint32 pixelForPage);
    QString firmwareStr() const;
    qint32 versionDevice() const;
    qint16 device() const;
    qint32 implementations() const;
    void setImplementations(qint32 implementations);
    double lostSamples() const;
    double lostTime() const;
    // The root folder of every file the control writes; "\" reads as "/".
    QString pathFile() const;
    void setPathFile(const QString& path);
    QString fileNameALM() const;
    QString partPath() const;
    QString nameTRC() const;

    // Methods.
    // handle not 0 opens the instrument with this serial number, 0 the trace file at this path.
    qint32 Open(const QString& serial, qint32 handle);
    bool Close();
    // Registers the host's device list record for every control of the process.
    static void getDevicesInfoLink(shared::DevicesInfoLink& infoLink);
    void setDuration(qint32 duration_, qint32 loop_);
    // Returns once the setting is under way, without waiting for the link; statusChange 23 ends it.
    void setLocalTime();
    void beep();
    void ButtonLeft();
    void ButtonRight();
    void ButtonUp();
    void ButtonDown();
    // Command 1,8 for the acquisition start; nothing without a handle.
    void sendStartQuery();
    void setVersion(qint16 major, qint16 minor, qint16 revision, qint16 last);
    void debug();
    void endPlotTraces();
    // Copies min(sizeSlot, capacity) floats of the slot that starts at point (as traceReady
    // gave it) into array; false, and nothing written, for a point that starts no slot.
    bool getSamples(qint32 channel, qint32 point, float* array, qint32 capacity);
    qint32 read2Plot(qint32 channel) const;
    qint32 plot2Read(qint32 channel) const;
    QString read2PlotUnit(qint32 channel) const;
    // Starts the stream on the link thread and waits for its result.
    qint32 startTransmission();
    // asThread: queued, answering 0 at once; else run to its end first.
    qint32 stopTransmission(bool asThread);
    void endPlotAlarm();
    // Thresholds: module 0 (or any module with the radio off) is the local table.
    bool getAlarmActiveChannel(qint16 modulo, qint16 channel) const;
    void setAlarmActiveChannel(qint16 modulo, qint16 channel, qint16 active_);
    qint16 getAlarmMode(qint16 modulo, qint16 channel) const;
    void setAlarmMode(qint16 modulo, qint16 channel, qint16 mode);
    qint32 getAlarmCount(qint16 modulo, qint16 channel) const;
    void setAlarmCount(qint16 modulo, qint16 channel, qint32 count);
    qint32 getAlarmLevel(qint16 modulo, qint16 channel) const;
    void setAlarmLevel(qint16 modulo, qint16 channel, qint32 level);
    // Exchanges with the instrument, run on the link thread before they return.
    bool readThreshold(qint16 modulo);
    void saveThreshold(qint16 modulo);
    void updateAlarmMask();
    qint32 getAlarmMask(qint16 modulo) const;
    qint32 getAlarmMax(qint16 modulo) const;
    // Alarm file: the replay of a window and the text export run on threads of their own.
    void plotAlarmFrame(double start, double len, double step);
    void exportZVKFile(const QString& fileName);
    // TRUE when no alarm replay runs.
    bool readyToExit() const;
    // Alarm texts and counters: the host's settings block, kept until the next call.
    void setInfoAlarmToSend(const shared::AlarmSettingsBlock& intervalAlm);
    void clearAllAlarmsFile();
    // A channel outside 0..15 answers 0.
    qint16 getCurrentAlarms(qint16 channel) const;
    qint16 getPrecAlarms(qint16 channel) const;
    qint16 getOffLineAlarms(qint16 channel) const;
    qint32 getCurrentAlarmTotal() const;
    // The ASCII export of the open recording (an empty name) or of the named one, on a thread
    // of its own; length 0 starts the live export of the open recording. Answers 0.
    qint32 exportTRC2DAT(const QString& fileName, double start, double length);
    // Replays a time window of the recording as pages on a thread of its own.
    void plotTraceFrame(double start, double len);
    void setProgram(qint32 prog, qint32);
    bool readyToClose() const;
    // The download of a recording partition into a new trace file runs on the link thread;
    // both stops take effect at its next block boundary.
    void startDownload(qint16 numFile);
    void abortDownload();
    // 1 stops a download on the instrument; any other type only requests the stop of whatever
    // transfer runs. Answers 0.
    qint32 aborting(qint32 type);
    // Selects an existing trace file for the next Open; false when it is missing.
    bool setFileNameTRC(const QString& pathTRC, const QString& nameTRC);
    // The time base: seconds from the recording's start (startFileTime).
    QString getTimeFromStart(double seconds) const;
    QString getDateFromStart(double seconds) const;
    qint16 getDayOfWeekFromStart(double seconds) const;
    double getAbsoluteTime(double relativeTime) const;
    double getRelativeTime(double absoluteTime) const;

    // The late-bound face: every member of the interface by name and DISPID.
    const platform::dispatch::MemberTable& members() const { return members_; }
    const EventTable& events() const { return events_; }

    // The parts behind the facade, for the engine's own routines and their tests.
    EngineState& state() { return state_; }
    const EngineState& state() const { return state_; }
    EventPoster& poster() { return poster_; }
    Handshake& handshake() { return handshake_; }
    LinkThread& linkThread() { return linkThread_; }
    platform::WorkerThreads& workers() { return workers_; }
    // Only for jobs on the link thread.
    protocol::Link& link() { return link_; }
    const platform::d2xx::D2xxLibrary& d2xx() const { return d2xx_; }
    const BridgeLibrary& bridge() const { return bridge_; }
    const platform::Clock& clock() const { return clock_; }
    StatusReader& statusReader() { return status_; }
    ChannelModel& channelModel() { return channelModel_; }
    // Set only while nothing streams.
    StreamHooks& streamHooks() { return streamHooks_; }
    const StreamReader& streamReader() const { return streamReader_; }
    const QTimer& clockCommitTimer() const { return clockSetter_.commitTimer(); }
    AlarmFile& alarmFile() { return alarmFile_; }
    // Its job runs on the link thread.
    AlarmFileCreator& alarmFileCreator() { return alarmFileCreator_; }
    // Shared by the download, the gap fetch and the ASCII export.
    TransferState& transferState() { return transferState_; }
    Download& download() { return download_; }
    AlarmControl& alarms() { return alarms_; }
    AlarmHistoryControl& alarmHistory() { return alarmHistory_; }
    TraceRecorder& traceRecorder() { return traceRecorder_; }

    // Any thread: one log line for the host.
    void postLog(const QString& text, int debugMode);

    // What a synchronous member's job hands back besides the member's result.
    struct JobOutcome {
        qint32 result = 0;
        std::vector<qint32> durationLoops;
    };
    // For members that need the wire and must finish first: runs the job on the link thread
    // and pumps posted events meanwhile (user input waits). The events the job posts reach the
    // host after the member returns; its durationLoops are fired before. A job of the link thread
    // that calls a member runs it inline. An empty outcome when the link thread does not run.
    JobOutcome runSynchronous(std::function<JobOutcome()> job,
                              LinkThread::Bracket bracket = LinkThread::Bracket::InsidePause);

signals:
    void durationLoop(qint32 duration);
    void infoError(qint32 error_, qint32 type_);
    void traceReady(qint32 channel, qint32 point);
    void statusChange(qint32 statusLink_, qint32 status_);
    // The debug event; never fired.
    void debugEvent(qint32 wParam, qint32 lParam);
    void importFileStatus(qint32 status, qint32 data);
    void sendMailReady(qint32 evento, double alarms);
    void alarmReady(qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total,
                    double peak);
    void exportFileStatus(qint32 status, qint32 data);
    void plotFileStatus(qint32 status, qint32 data);
    void synchronizeFileStatus(qint32 status, qint32 data);
    void message(qint32 msg, qint32 value);
    void log(const QString& msg, qint16 debugMode);
    // Every event again, by DISPID, for late-bound hosts.
    void eventFired(qint32 dispid, const QVariantList& args);

private:
    void resetLog();
    void connectParts();
    void startLinkThread();
    void fire(const EngineEvent& event);
    void fireLog(const EngineEvent& event);
    void emitTyped(EventId id, const QVariantList& args);
    qint32 openTraceFile(const QString& path);
    qint32 openInstrument(const QString& serial);
    void beginClose();
    int closeLink();
    void runSetting(const std::function<void()>& setting);
    void runDurationSetting(const std::function<std::optional<qint32>()>& setting);
    void pressKey(InstrumentSettings::Key key);
    void commitLocalTime(const ClockSetting& setting);
    void rearmLocalTime(const ClockSetting& setting);
    void calibrateFromFile();
    void runInBracket(LinkThread::Bracket bracket, const LinkThread::Work& work);
    void enqueueOrReport(LinkThread::Work work);
    void wantLiveRows(bool wanted);

    const platform::Clock& clock_;
    platform::d2xx::D2xxLibrary d2xx_;
    BridgeLibrary bridge_;
    LogRing logRing_;
    EngineState state_;
    EventPoster poster_;
    Handshake handshake_;
    ChannelModel channelModel_;
    StreamHooks streamHooks_;
    TransmissionPause streamPause_;
    protocol::Link link_;
    StatusReader status_;
    StreamReader streamReader_;
    InstrumentSettings settings_;
    Acquisition acquisition_;
    DeviceOpener opener_;
    TraceFileOpener fileOpener_;
    LinkCloser closer_;
    TraceRecorder traceRecorder_;
    ClockSetter clockSetter_;
    ClockCommit clockCommit_;
    AlarmFile alarmFile_;
    AlarmControl alarms_;
    AlarmHistoryControl alarmHistory_;
    AlarmFileCreator alarmFileCreator_;
    AlarmReplay alarmReplay_;
    ZvkExport zvkExport_;
    TransferState transferState_;
    Download download_;
    MemoryRecordingJob memoryRecording_;
    RecordingSetters recordingSetters_;
    SynchronisedSaving synchronisedSaving_;
    platform::WorkerThreads workers_;
    LinkThread linkThread_;
    // After the link thread: their threads are joined before it goes.
    LiveExport liveExport_;
    TraceExport traceExport_;
    TraceReplay traceReplay_;
    const platform::dispatch::MemberTable members_;
    const EventTable events_;
};

}  // namespace iozelvark
