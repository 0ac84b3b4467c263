#pragma once

#include "manager/fleet/commands/FleetAcquisition.h"
#include "manager/fleet/commands/FleetAlarms.h"
#include "manager/fleet/commands/FleetDataFolder.h"
#include "manager/fleet/commands/FleetRecords.h"
#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/ports/FleetPort.h"

#include <functional>

namespace shell {
class ShellContext;
}

namespace fleet {

// Commands that reach the device windows from outside one window: the setting broadcasts that
// a window's handlers issue in all-devices mode, the per-instrument commands, the alarm
// bookkeeping and the data folder, and the lookup by key.
class ModulePlotter final : public shell::FleetPort {
public:
    // The fleet is made before the context it is a neighbour of, so it asks for it on use.
    explicit ModulePlotter(std::function<shell::ShellContext&()> context);

    // The slot 0..11 of the bound window of that key, the lowest when two have it; -1 for none.
    int findWindowBySerial(const QString& serial) const;

    void setHighChannelsAll(std::int32_t state) override;
    void setLowChannelsAll(std::int32_t state) override;
    void setAccelerometerChannelsAll(std::int32_t state) override;
    void setTriggerChannelsAll(std::int32_t state) override;
    void startSavingAll() override;
    void setExportFileAll(bool on) override;
    void setSiteNumberAll(std::int32_t site) override;
    void setFrequencyAll(std::int32_t index) override;
    void setDurationAll(std::int32_t seconds) override;
    void setToolBarHiddenAll(std::int32_t state) override;
    void setChannelButtonAll(const QString& key, std::int32_t kind, std::int32_t state) override;
    void setFullScreenAll(bool full) override;
    void setUpDownAll(const QString& key, std::int32_t step) override;
    void setSecondAll(std::int32_t index) override;
    void setGainViewVelAll(std::int32_t index) override;
    void setGainViewAccAll(std::int32_t index) override;
    void setGridAll(std::int32_t index) override;
    void setRotateAll(bool vertical) override;
    void setMovingTracesAll(bool panning) override;
    void setHorizontalAll(float& value) override;
    void setGridShowAll(bool grid, bool subGrid) override;
    void snapshotAll() override;
    void presentTimeAll() override;
    void backViewAll() override;
    void nextViewAll() override;
    void setClockAll() override;

    void updateAlarmMaskAll(std::int16_t module) override { alarms_.updateAlarmMaskAll(module); }
    void plotTraceFrameAll(double absoluteTime, double length, double alarmTime) override
    {
        alarms_.plotTraceFrameAll(absoluteTime, length, alarmTime);
    }
    void clearMultipleAlarmAll() override { alarms_.clearMultipleAlarmAll(); }
    std::int32_t countAlarmingWindows() override { return alarms_.countAlarmingWindows(); }
    bool isAllAlarmsReady() override { return alarms_.isAllAlarmsReady(); }
    void resetAlarmCountersAll() override { alarms_.resetAlarmCountersAll(); }
    void beepAll() override { alarms_.beepAll(); }
    void setDataFolder(QString& path) override { dataFolder_.setDataFolder(path); }
    void applyDataFolder(const QString& folder) override { dataFolder_.applyDataFolder(folder); }

    void setAcquisition(const QString& serial, bool start) override { acquisition_.setAcquisition(serial, start); }
    void setKindOfChannels(const QString& serial, std::int32_t mask) override
    {
        acquisition_.setKindOfChannels(serial, mask);
    }
    void startSavingOnDevice(const QString& serial, bool start, bool noWarning) override
    {
        acquisition_.startSavingOnDevice(serial, start, noWarning);
    }
    void startSavingOnFile(const QString& serial, bool on) override { acquisition_.startSavingOnFile(serial, on); }
    void setTransmittingToDisplay(const QString& serial, bool on) override
    {
        acquisition_.setTransmittingToDisplay(serial, on);
    }
    void startDownload(const QString& serial, bool start, std::int32_t numFile) override
    {
        acquisition_.startDownload(serial, start, numFile);
    }
    void setRadio(const QString& serial, bool on) override { records_.setRadio(serial, on); }
    void setSiteTextAll(std::int16_t indexPlot, const QString& text) override { records_.setSiteTextAll(indexPlot, text); }
    void setSite(const QString& serial, const QString& site) override { records_.setSite(serial, site); }
    void setAlias(const QString& serial, const QString& alias) override { records_.setAlias(serial, alias); }

private:
    const FleetWalk::Windows& windows() const;
    void forEach(WindowClass kind, const FleetWalk::Action& act, const FleetWalk::Test& admits = {}) const;
    // A channel-group tool pressed or released with the group's value in its tag, and the
    // window's groups sent again, all with the keys off.
    void setGroupAll(const QString& key, std::int32_t value, std::int32_t state) const;
    // A list with the same entries in every window: its index set with the keys off, then
    // applied by the window's own member.
    void setViewListAll(const QString& key, std::int32_t index, void (shell::DeviceWindowPort::*apply)(std::int32_t)) const;
    // A state tool set with the keys off, then applied by the window's own member.
    void setViewSwitchAll(const QString& key, bool on, void (shell::DeviceWindowPort::*apply)(bool)) const;
    QString message(int index) const;

    std::function<shell::ShellContext&()> context_;
    FleetAcquisition acquisition_{context_};
    FleetRecords records_{context_};
    FleetAlarms alarms_{context_};
    FleetDataFolder dataFolder_{context_};
};

}  // namespace fleet
