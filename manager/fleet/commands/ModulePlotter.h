#pragma once

#include "manager/fleet/commands/FleetAcquisition.h"
#include "manager/fleet/commands/FleetAlarms.h"
#include "manager/fleet/commands/FleetDataFolder.h"
#include "manager/fleet/commands/FleetRecords.h"
#include "manager/fleet/commands/FleetWalk.h"
#include "manager/shell/ports/FleetPort.h"

#include <functional>
#include <memory>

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
    ~ModulePlotter() override;
    ModulePlotter(const ModulePlotter&) = delete;
    ModulePlotter& operator=(const ModulePlotter&) = delete;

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

    void updateAlarmMaskAll(std::int16_t module) override { commands().alarms.updateAlarmMaskAll(module); }
    void plotTraceFrameAll(double absoluteTime, double length, double alarmTime) override
    {
        commands().alarms.plotTraceFrameAll(absoluteTime, length, alarmTime);
    }
    void clearMultipleAlarmAll() override { commands().alarms.clearMultipleAlarmAll(); }
    std::int32_t countAlarmingWindows() override { return commands().alarms.countAlarmingWindows(); }
    bool isAllAlarmsReady() override { return commands().alarms.isAllAlarmsReady(); }
    void resetAlarmCountersAll() override { commands().alarms.resetAlarmCountersAll(); }
    void beepAll() override { commands().alarms.beepAll(); }
    void setDataFolder(QString& path) override { commands().dataFolder.setDataFolder(path); }
    void applyDataFolder(const QString& folder) override { commands().dataFolder.applyDataFolder(folder); }

    void setAcquisition(const QString& serial, bool start) override { commands().acquisition.setAcquisition(serial, start); }
    void setKindOfChannels(const QString& serial, std::int32_t mask) override
    {
        commands().acquisition.setKindOfChannels(serial, mask);
    }
    void startSavingOnDevice(const QString& serial, bool start, bool noWarning) override
    {
        commands().acquisition.startSavingOnDevice(serial, start, noWarning);
    }
    void startSavingOnFile(const QString& serial, bool on) override { commands().acquisition.startSavingOnFile(serial, on); }
    void setTransmittingToDisplay(const QString& serial, bool on) override
    {
        commands().acquisition.setTransmittingToDisplay(serial, on);
    }
    void startDownload(const QString& serial, bool start, std::int32_t numFile) override
    {
        commands().acquisition.startDownload(serial, start, numFile);
    }
    void setRadio(const QString& serial, bool on) override { commands().records.setRadio(serial, on); }
    void setSiteTextAll(std::int16_t indexPlot, const QString& text) override { commands().records.setSiteTextAll(indexPlot, text); }
    void setSite(const QString& serial, const QString& site) override { commands().records.setSite(serial, site); }
    void setAlias(const QString& serial, const QString& alias) override { commands().records.setAlias(serial, alias); }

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

    // The per-instrument, naming, alarm and data-folder commands, made with their collaborators
    // from the context at their first use.
    struct Commands {
        FleetAcquisition acquisition;
        FleetRecords records;
        FleetAlarms alarms;
        FleetDataFolder dataFolder;
    };
    Commands& commands();

    std::function<shell::ShellContext&()> context_;
    std::unique_ptr<Commands> commands_;
};

}  // namespace fleet
