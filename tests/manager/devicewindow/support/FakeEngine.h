/*
 * Answers a device window in place of a real instrument. A test sets the public fields, the window
 * reads them through the port's getters, and most commands leave a line in calls. Replay requests
 * and page acknowledgements go to replayCalls, so their order can be checked apart from the rest.
 * Some setters also write the field behind their getter, so a later read gives the new value,
 * while others only log and leave the scripted answer as it was. Page and alarm events come when
 * the test fires them, and the acknowledgement counters are compared with what was fired.
 */
#pragma once

#include "manager/devicewindow/binding/WindowEnginePort.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace devicewindowtest {

// An engine with scriptable properties and results: it logs every call that changes or asks
// the instrument as "member(arguments)" in order, counts the acknowledgements against the
// events it fired, and hands out pages of a set value.
class FakeEngine final : public devicewindow::WindowEnginePort {
    Q_OBJECT

public:
    // Scripted state.
    std::int32_t openResult = 0;
    // The answer of setFileNameTRC; set it false to script a recording that can't be selected.
    bool fileSelected = true;
    QString serial = QStringLiteral("SN1");
    QString siteText;
    QString aliasText;
    QString pathFileText;
    QString partPathText = QStringLiteral("SN1 part");
    bool defaultNameFlag = true;
    std::int16_t model = 192;
    std::int32_t linkedModule = 1;
    bool thresholdsRead = true;
    // The answer of maxAlarms() unless levelsUnread is set, which makes it 0 without losing this
    // value.
    std::int32_t alarmLevels = 2;
    // As a control just made: its alarm levels read 0 until a threshold reading has run.
    bool levelsUnread = false;
    std::int32_t channelCount = 3;
    std::vector<std::int32_t> kinds{0, 1, 2};
    // Read by frequency() and overwritten by setFrequency(), so it holds the last rate the window
    // set.
    std::int32_t rate = 128;
    std::int16_t kind = 1;
    bool radioFlag = false;
    std::int32_t modules = 1;
    QString traceName = QStringLiteral("SN1_0001.trc");
    std::int32_t siteIndex = 1;
    std::int32_t siteCount = 1;
    std::int32_t durationSeconds = 0;
    // Drives acquiring() and also statusLink(), so the two can't disagree.
    bool acquiringFlag = false;
    bool savingOnZelvarkFlag = false;
    bool joinedRecordingFlag = false;
    bool savingOnFileFlag = false;
    // Independent of savingOnFileFlag and savingOnZelvarkFlag: a test that wants a consistent
    // recording state sets each one itself.
    bool savingFlag = false;
    bool exportTraceFlag = false;
    bool transmittingFlag = false;
    std::int32_t samples = 0;
    std::int32_t pageSamples = 1024;
    std::int32_t slotSize = 8;
    float pageValue = 0;
    double lengthTime = 0;
    double lostSeconds = 0;
    // getAbsoluteTime(0); getTimeFromStart counts from midnight.
    double absoluteOrigin = 0;
    // getTimeFromStart answers "" as for a recording without a start time.
    bool noStartTime = false;
    // By module from 0: the alarm masks (active channels) and the levels by channel; by module
    // from 1 the alarms counted.
    std::vector<std::int32_t> alarmMasks{0b1};
    // One row for each module with six channels in it; the default describes a single module with
    // every level at 1000.
    std::vector<std::array<std::int32_t, 6>> alarmLevelTable{{1000, 1000, 1000, 1000, 1000, 1000}};
    std::vector<std::int16_t> currentAlarms{0, 0};
    // One stored alarm; plotAlarmFrame replays those whose start lies in the page asked for.
    struct StoredAlarm {
        std::int16_t modulo = 0;
        std::int16_t channel = 0;
        double start = 0;
        double total = 1;
        double peak = 0;
    };
    std::vector<StoredAlarm> storedAlarms;
    // readyToExit answers False this many times first.
    int notReadyToExit = 0;
    bool readyToCloseFlag = true;

    // What happened.
    QStringList calls;
    std::vector<shared::AlarmSettingsBlock> alarmBlocks;
    int pagesFired = 0;
    // Raised by each endPlotTraces() without a look at pagesFired, so an acknowledgement too many
    // shows as a higher count here.
    int pagesAcknowledged = 0;
    int alarmsFired = 0;
    int alarmsAcknowledged = 0;
    int beeps = 0;
    int getSamplesCalls = 0;
    std::int32_t lastCapacity = 0;
    // The replay requests and their acknowledgements, in order.
    QStringList replayCalls;
    // Runs inside plotTraceFrame.
    std::function<void()> onPlotTraceFrame;
    // Runs whenever the rate is read.
    std::function<void()> onFrequency;

    // Fires the events now, as the engine's queued calls deliver them.
    void firePage(std::int32_t channel, std::int32_t point = 0);
    void fireAlarm();
    // A live alarm (index 0) with those values.
    void fireAlarm(std::int16_t modulo, std::int16_t channel, double start, double total, double peak);

    void getDevicesInfoLink(shared::DevicesInfoLink& infoLink) override;
    std::int32_t Open(const QString& serial, std::int32_t handle) override;
    // Logs the path and the name as they were passed, then gives the scripted answer. traceName
    // stays as it is, so nameTRC() doesn't follow the file chosen here.
    bool setFileNameTRC(const QString& pathTRC, const QString& nameTRC) override
    {
        calls.append(QStringLiteral("setFileNameTRC(%1, %2)").arg(pathTRC, nameTRC));
        return fileSelected;
    }
    bool Close() override;
    void setProgram(std::int32_t prog, std::int32_t second) override;
    void setVersion(std::int16_t major, std::int16_t minor, std::int16_t revision, std::int16_t last) override;

    QString serialNumber() const override { return serial; }
    QString site() const override { return siteText; }
    void setSite(const QString& site) override;
    QString alias() const override { return aliasText; }
    void setAlias(const QString& alias) override;
    // This and group() have no scripted field and read as empty strings.
    QString code() const override { return {}; }
    QString group() const override { return {}; }
    void setInfoAlarmToSend(const shared::AlarmSettingsBlock& block) override;
    QString pathFile() const override { return pathFileText; }
    void setPathFile(const QString& path) override;
    QString partPath() const override { return partPathText; }
    bool defaultName() const override { return defaultNameFlag; }
    void setDefaultName(bool on) override;
    std::int16_t device() const override { return model; }
    std::int32_t moduleLinked() const override { return linkedModule; }
    bool readThreshold(std::int16_t modulo) override;
    // levelsUnread wins over alarmLevels: with alarmLevels 2 the answer is 0 while the flag is set
    // and 2 once it is cleared.
    std::int32_t maxAlarms() const override { return levelsUnread ? 0 : alarmLevels; }
    std::int32_t channels() const override { return channelCount; }
    std::int16_t kindOfChannels() const override { return kind; }
    bool radio() const override { return radioFlag; }
    std::int32_t activeModules() const override { return modules; }
    QString nameTRC() const override { return traceName; }
    // Only logged. duration() goes on answering durationSeconds, so after setDuration(5400, 1) it
    // still reads 0 unless the test changes that field.
    void setDuration(std::int32_t duration, std::int32_t loop) override
    {
        calls.append(QStringLiteral("setDuration(%1, %2)").arg(duration).arg(loop));
    }
    std::int32_t siteNumber() const override { return siteIndex; }
    std::int32_t siteNumberTotal() const override { return siteCount; }
    // The hook runs before rate is read, so a hook that assigns rate changes the answer of this
    // same call. It is tested first because calling an empty std::function throws.
    std::int32_t frequency() override
    {
        if (onFrequency)
            onFrequency();
        return rate;
    }
    // Stores the rate before logging it, in the form used for properties: 256 gives
    // "frequency=256", and frequency() then returns 256. onFrequency doesn't run here, since it
    // belongs to reads.
    void setFrequency(std::int32_t hz) override
    {
        rate = hz;
        calls.append(QStringLiteral("frequency=%1").arg(hz));
    }
    // Takes any number without comparing it with siteCount, so the log shows exactly what the
    // window asked for.
    void setSiteNumber(std::int32_t site) override
    {
        siteIndex = site;
        calls.append(QStringLiteral("siteNumber=%1").arg(site));
    }

    bool acquiring() const override { return acquiringFlag; }
    bool savingOnZelvark() const override { return savingOnZelvarkFlag; }
    bool joinedRecording() const override { return joinedRecordingFlag; }
    bool savingOnFile() const override { return savingOnFileFlag; }
    bool saving() const override { return savingFlag; }
    void setSaving(bool on) override;
    bool exportTrace() const override { return exportTraceFlag; }
    void setExportTrace(bool on) override;
    bool transmittingToDisplay() const override { return transmittingFlag; }
    void setTransmittingToDisplay(bool on) override;
    // Runs inside setTransmittingToDisplay(true), after it is logged: the engine waits there for
    // its link thread and lets events be handled.
    std::function<void()> whileStartingTransmission;
    std::int32_t currentSamples() const override { return samples; }
    double totalLengthTime() const override { return lengthTime; }
    double lostTime() const override { return lostSeconds; }
    // The time of day seconds after midnight, as "hh:mm:ss.t".
    QString getTimeFromStart(double seconds) const override;
    // Shifts by absoluteOrigin, and getRelativeTime() is the inverse. With an origin of 36000,
    // 12.5 becomes 36012.5 and comes back as 12.5. Keep the two in step, or positions converted
    // there and back will drift.
    double getAbsoluteTime(double relativeTime) const override { return absoluteOrigin + relativeTime; }
    // The request is logged before the hook runs, so an endPlotTraces() made from inside the hook
    // stands after its request in replayCalls. No page is fired from here; a test that wants one
    // fires it itself, from the hook or later. Whole numbers are logged without decimals, as in
    // "plotTraceFrame(0, 10)".
    void plotTraceFrame(double start, double len) override
    {
        replayCalls.append(QStringLiteral("plotTraceFrame(%1, %2)").arg(start).arg(len));
        if (onPlotTraceFrame)
            onPlotTraceFrame();
    }

    double getRelativeTime(double absoluteTime) const override { return absoluteTime - absoluteOrigin; }
    // 11/11/2013, a Monday, at the recording's start.
    QString getDateFromStart(double seconds) const override;
    std::int16_t getDayOfWeekFromStart(double seconds) const override;
    // Bit n of the module's mask stands for channel n. With a mask of 0b101, channel 2 tests 0b100
    // and is active, while channel 1 tests 0b010 and is not. The channel must not be negative, as
    // it is a shift count.
    bool getAlarmActiveChannel(std::int16_t modulo, std::int16_t channel) const override
    {
        return (getAlarmMask(modulo) & (1 << channel)) != 0;
    }
    std::int32_t getAlarmLevel(std::int16_t modulo, std::int16_t channel) const override;
    std::int32_t getAlarmMask(std::int16_t modulo) const override;
    std::int16_t getCurrentAlarms(std::int16_t channel) const override;
    // Only logged: the mask keeps its scripted value, so getAlarmActiveChannel() doesn't show the
    // change. The flag is turned into an int so that it reads as 1 or 0 in the log.
    void setAlarmActiveChannel(std::int16_t modulo, std::int16_t channel, bool active) override
    {
        calls.append(QStringLiteral("setAlarmActiveChannel(%1, %2, %3)").arg(modulo).arg(channel).arg(int{active}));
    }
    // Logged in the same list as the alarm setters, so a test can check that the values were set
    // before they were saved.
    void saveThreshold(std::int16_t modulo) override { calls.append(QStringLiteral("saveThreshold(%1)").arg(modulo)); }
    // Modes and counts read as SUM and 1; the setters are logged.
    std::int16_t getAlarmMode(std::int16_t, std::int16_t) const override { return 0; }
    void setAlarmMode(std::int16_t modulo, std::int16_t channel, std::int16_t mode) override
    {
        calls.append(QStringLiteral("setAlarmMode(%1, %2, %3)").arg(modulo).arg(channel).arg(mode));
    }
    std::int32_t getAlarmCount(std::int16_t, std::int16_t) const override { return 1; }
    void setAlarmCount(std::int16_t modulo, std::int16_t channel, std::int32_t count) override
    {
        calls.append(QStringLiteral("setAlarmCount(%1, %2, %3)").arg(modulo).arg(channel).arg(count));
    }
    // Leaves alarmLevelTable alone; a test checks the level sent through the log and not by
    // reading it back.
    void setAlarmLevel(std::int16_t modulo, std::int16_t channel, std::int32_t level) override
    {
        calls.append(QStringLiteral("setAlarmLevel(%1, %2, %3)").arg(modulo).arg(channel).arg(level));
    }
    void plotAlarmFrame(double start, double len, double step) override;

    std::int32_t samplesForPage() const override { return pageSamples; }
    void setSamplesForPage(std::int32_t count) override;
    std::int32_t read2Plot(std::int32_t trace) const override;
    std::int32_t plot2Read(std::int32_t kind) const override;
    std::int32_t sizeSlot() const override { return slotSize; }
    bool getSamples(std::int32_t channel, std::int32_t point, float* array, std::int32_t capacity) override;
    // Noted twice: the count is for comparing with the pages fired, and the entry in replayCalls
    // shows whether the acknowledgement came before or after a request. It doesn't appear in
    // calls.
    void endPlotTraces() override
    {
        ++pagesAcknowledged;
        replayCalls.append(QStringLiteral("endPlotTraces()"));
    }
    // Counted only, so the order of alarm acknowledgements against other calls can't be read from
    // the logs.
    void endPlotAlarm() override { ++alarmsAcknowledged; }

    bool readyToExit() const override;
    void setLocalTime() override { calls.append(QStringLiteral("setLocalTime()")); }
    void ButtonDown() override { calls.append(QStringLiteral("ButtonDown()")); }
    void ButtonUp() override { calls.append(QStringLiteral("ButtonUp()")); }
    void ButtonLeft() override { calls.append(QStringLiteral("ButtonLeft()")); }
    void ButtonRight() override { calls.append(QStringLiteral("ButtonRight()")); }
    // Writes no file and returns 0 whatever the arguments; the log entry is the only trace of an
    // export.
    std::int32_t exportTRC2DAT(const QString& fileName, double start, double length) override
    {
        calls.append(QStringLiteral("exportTRC2DAT(%1, %2, %3)").arg(fileName).arg(start).arg(length));
        return 0;
    }
    bool readyToClose() const override { return readyToCloseFlag; }
    std::int32_t aborting(std::int32_t type) override;
    // Derived from acquiringFlag and not scripted by itself: 5 while it is set, 2 otherwise. A
    // call of setAcquiring() therefore changes this answer too.
    std::int32_t statusLink() const override { return acquiringFlag ? 5 : 2; }
    std::int32_t duration() const override { return durationSeconds; }
    void debug() override {}
    // Counted and kept out of calls, so a beep doesn't upset a test that compares the whole list.
    void beep() override { ++beeps; }
    void updateAlarmMask() override { calls.append(QStringLiteral("updateAlarmMask()")); }

    // Changes the state at once, with no delay and no event, so acquiring() and statusLink()
    // already show it when the call returns.
    void setAcquiring(bool on) override
    {
        acquiringFlag = on;
        calls.append(QStringLiteral("acquiring=%1").arg(on));
    }
    void setSavingOnZelvark(bool on) override
    {
        savingOnZelvarkFlag = on;
        calls.append(QStringLiteral("savingOnZelvark=%1").arg(on));
    }
    // Touches savingOnFileFlag alone; saving() keeps its own scripted value.
    void setSavingOnFile(bool on) override
    {
        savingOnFileFlag = on;
        calls.append(QStringLiteral("savingOnFile=%1").arg(on));
    }
    // Logged only: no download starts and no state changes, so whatever should follow has to be
    // scripted by the test.
    void startDownload(std::int16_t numFile) override { calls.append(QStringLiteral("startDownload(%1)").arg(numFile)); }
    // The mask replaces kind as a whole, and kindOfChannels() returns it from then on;
    // channelCount isn't adjusted to match.
    void setKindOfChannels(std::int16_t mask) override
    {
        kind = mask;
        calls.append(QStringLiteral("kindOfChannels=%1").arg(mask));
    }
    void setRadio(bool on) override
    {
        radioFlag = on;
        calls.append(QStringLiteral("radio=%1").arg(on));
    }

private:
    // Mutable because readyToExit() is const and still has to remember how often it was asked, to
    // be compared with notReadyToExit.
    mutable int readyToExitAsked_ = 0;
};

}  // namespace devicewindowtest
