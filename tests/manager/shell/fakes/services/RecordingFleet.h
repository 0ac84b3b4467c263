/*
 * Lets tests check which commands the shell sends to the device windows, and in what order, with
 * no windows behind it. Most commands become a line of text that note() appends to journal and
 * passes on to observer. Masks, data folders, full-screen states and counter resets go to fields
 * of their own and leave no line, so their place among the journaled commands can't be read back.
 * The two queries return plain fields, which a test sets before the code under test asks.
 */
#pragma once

#include "manager/shell/ports/FleetPort.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace shelltest {

// The device windows: keeps every acquisition call and every data folder handed out, records
// the channel masks sent, and writes the recording and toolbar-setting commands to one journal
// in call order as "member(arguments)", truth values as 1 and 0.
class RecordingFleet final : public shell::FleetPort {
public:
    void setAcquisition(const QString& serial, bool start) override
    {
        // Kept twice: the typed pair is easy to compare, while the journal line shows where the
        // call fell among the other commands.
        calls.emplace_back(serial, start);
        note(QStringLiteral("setAcquisition(%1, %2)").arg(serial).arg(int{start}));
    }
    // Bypasses note(), so observer isn't told. Masks sent again for one serial add further
    // entries, the latest being last.
    void setKindOfChannels(const QString& serial, std::int32_t mask) override { kindsOfChannels.emplace_back(serial, mask); }
    void applyDataFolder(const QString& folder) override { dataFolders.append(folder); }
    // The port passes the path by reference, so an implementation could change it. This one leaves
    // it alone, and the caller goes on with the folder it passed in.
    void setDataFolder(QString& path) override { note(QStringLiteral("setDataFolder(%1)").arg(path)); }
    bool isAllAlarmsReady() override { return allAlarmsReady; }
    std::int32_t countAlarmingWindows() override { return alarmingWindows; }
    void presentTimeAll() override { note(QStringLiteral("presentTimeAll()")); }
    void plotTraceFrameAll(double absoluteTime, double length, double alarmTime) override
    {
        // arg() prints a double with six significant digits, so an absolute time of 45123.75 is
        // journaled as 45123.8. Times that differ only further down look the same here.
        note(QStringLiteral("plotTraceFrameAll(%1, %2, %3)").arg(absoluteTime).arg(length).arg(alarmTime));
    }
    void updateAlarmMaskAll(std::int16_t module) override { note(QStringLiteral("updateAlarmMaskAll(%1)").arg(module)); }
    void clearMultipleAlarmAll() override { note(QStringLiteral("clearMultipleAlarmAll()")); }
    // One window is alarming unless the test says otherwise; set 0 to try the case without alarms.
    std::int32_t alarmingWindows = 1;
    // Only the number of resets is kept, so a test can tell that one happened but not when.
    void resetAlarmCountersAll() override { ++alarmCounterResets; }
    void setFullScreenAll(bool full) override { fullScreenAll.push_back(full); }
    void startSavingAll() override { note(QStringLiteral("startSavingAll()")); }
    void startSavingOnDevice(const QString& serial, bool start, bool noWarning) override
    {
        // Both truth values go through int, so a start with warnings on serial S1 reads
        // "startSavingOnDevice(S1, 1, 0)".
        note(QStringLiteral("startSavingOnDevice(%1, %2, %3)").arg(serial).arg(int{start}).arg(int{noWarning}));
    }
    void startSavingOnFile(const QString& serial, bool on) override
    {
        note(QStringLiteral("startSavingOnFile(%1, %2)").arg(serial).arg(int{on}));
    }
    void setExportFileAll(bool on) override { note(QStringLiteral("setExportFileAll(%1)").arg(int{on})); }
    void setTransmittingToDisplay(const QString& serial, bool on) override
    {
        note(QStringLiteral("setTransmittingToDisplay(%1, %2)").arg(serial).arg(int{on}));
    }
    void startDownload(const QString& serial, bool start, std::int32_t numFile) override
    {
        note(QStringLiteral("startDownload(%1, %2, %3)").arg(serial).arg(int{start}).arg(numFile));
    }
    void setRadio(const QString& serial, bool on) override
    {
        note(QStringLiteral("setRadio(%1, %2)").arg(serial).arg(int{on}));
    }
    void setClockAll() override { note(QStringLiteral("setClockAll()")); }
    void beepAll() override { note(QStringLiteral("beepAll()")); }
    void setSecondAll(std::int32_t index) override { note(QStringLiteral("setSecondAll(%1)").arg(index)); }
    void setGainViewVelAll(std::int32_t index) override { note(QStringLiteral("setGainViewVelAll(%1)").arg(index)); }
    void setGridAll(std::int32_t index) override { note(QStringLiteral("setGridAll(%1)").arg(index)); }
    void setGainViewAccAll(std::int32_t index) override { note(QStringLiteral("setGainViewAccAll(%1)").arg(index)); }
    void setFrequencyAll(std::int32_t index) override { note(QStringLiteral("setFrequencyAll(%1)").arg(index)); }
    void setSiteNumberAll(std::int32_t site) override { note(QStringLiteral("setSiteNumberAll(%1)").arg(site)); }
    void setDurationAll(std::int32_t seconds) override { note(QStringLiteral("setDurationAll(%1)").arg(seconds)); }
    void setSiteTextAll(std::int16_t indexPlot, const QString& text) override
    {
        note(QStringLiteral("setSiteTextAll(%1, %2)").arg(indexPlot).arg(text));
    }
    void setSite(const QString& serial, const QString& site) override
    {
        // The two-argument arg() fills both markers in one pass, so a "%2" inside the serial stays
        // text and isn't replaced by the site.
        note(QStringLiteral("setSite(%1, %2)").arg(serial, site));
    }
    void setAlias(const QString& serial, const QString& alias) override
    {
        note(QStringLiteral("setAlias(%1, %2)").arg(serial, alias));
    }
    void setUpDownAll(const QString& key, std::int32_t step) override
    {
        // The sign of the step is kept, so a step down by one ends in "-1)".
        note(QStringLiteral("setUpDownAll(%1, %2)").arg(key).arg(step));
    }
    void setGridShowAll(bool grid, bool subGrid) override
    {
        note(QStringLiteral("setGridShowAll(%1, %2)").arg(int{grid}).arg(int{subGrid}));
    }
    void setRotateAll(bool vertical) override { note(QStringLiteral("setRotateAll(%1)").arg(int{vertical})); }
    void setMovingTracesAll(bool panning) override { note(QStringLiteral("setMovingTracesAll(%1)").arg(int{panning})); }
    // The reference is only read, so the caller's value stays as it was. Widening to double is
    // exact, and the six printed digits hide the float's rounding: 0.1F is journaled as 0.1.
    void setHorizontalAll(float& value) override { note(QStringLiteral("setHorizontalAll(%1)").arg(double{value})); }
    void setToolBarHiddenAll(std::int32_t state) override { note(QStringLiteral("setToolBarHiddenAll(%1)").arg(state)); }
    void snapshotAll() override { note(QStringLiteral("snapshotAll()")); }
    void backViewAll() override { note(QStringLiteral("backViewAll()")); }
    void nextViewAll() override { note(QStringLiteral("nextViewAll()")); }
    void setChannelButtonAll(const QString& key, std::int32_t kind, std::int32_t state) override
    {
        note(QStringLiteral("setChannelButtonAll(%1, %2, %3)").arg(key).arg(kind).arg(state));
    }
    // The state is an integer and is written as it comes, so a 2 stays 2; the commands that take a
    // bool can only show 1 or 0.
    void setHighChannelsAll(std::int32_t state) override { note(QStringLiteral("setHighChannelsAll(%1)").arg(state)); }
    void setLowChannelsAll(std::int32_t state) override { note(QStringLiteral("setLowChannelsAll(%1)").arg(state)); }
    void setAccelerometerChannelsAll(std::int32_t state) override
    {
        note(QStringLiteral("setAccelerometerChannelsAll(%1)").arg(state));
    }
    void setTriggerChannelsAll(std::int32_t state) override
    {
        note(QStringLiteral("setTriggerChannelsAll(%1)").arg(state));
    }

    std::vector<std::pair<QString, bool>> calls;
    std::vector<std::pair<QString, std::int32_t>> kindsOfChannels;
    QStringList dataFolders;
    std::vector<bool> fullScreenAll;
    QStringList journal;
    // Ready by default; a test that needs the shell to find the alarms not ready sets this to
    // false.
    bool allAlarmsReady = true;
    int alarmCounterResets = 0;
    // Told of each call as it is journaled.
    std::function<void(const QString&)> observer;

private:
    void note(const QString& call)
    {
        // Appended before observer runs, so observer finds the call at the end of journal. It runs
        // before the command returns, so a test can change state at that exact point. If it sends
        // another command, that line follows this one. The text belongs to the caller and not to
        // the list, so it stays valid even if observer clears journal.
        journal.append(call);
        if (observer)
            observer(call);
    }
};

}  // namespace shelltest
