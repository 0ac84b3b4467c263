#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The device windows as a whole.
class FleetPort {
public:
    virtual ~FleetPort() = default;

    // Starts or stops acquisition on the window of that serial; the empty serial means every
    // bound instrument window.
    virtual void setAcquisition(const QString& serial, bool start) = 0;

    // Sends a channel-group mask to the engine of the window of that serial.
    virtual void setKindOfChannels(const QString& serial, std::int32_t mask) = 0;

    // Hands a new data folder (ending in "/") to every bound instrument window that is not
    // acquiring, when it is an existing folder.
    virtual void applyDataFolder(const QString& folder) = 0;
    // Moves the data folder: the caller's path gets its closing "/", the settings take it and the
    // idle instrument windows get it. A folder that cannot be made changes nothing and is
    // reported in the log and the message box.
    virtual void setDataFolder(QString& path) = 0;

    // True when every bound, acquiring window with alarm levels has alarms ready to mail.
    virtual bool isAllAlarmsReady() = 0;
    virtual void resetAlarmCountersAll() = 0;
    // Enters or leaves full screen in every bound device window.
    virtual void setFullScreenAll(bool full) = 0;

    // The recording commands of the device windows; the empty serial means every bound
    // instrument window the command applies to.
    virtual void startSavingAll() = 0;
    virtual void startSavingOnDevice(const QString& serial, bool start, bool noWarning) = 0;
    virtual void startSavingOnFile(const QString& serial, bool on) = 0;
    virtual void setExportFileAll(bool on) = 0;
    virtual void setTransmittingToDisplay(const QString& serial, bool on) = 0;
    // Downloads site numFile from the instrument's memory, or aborts the running download.
    virtual void startDownload(const QString& serial, bool start, std::int32_t numFile) = 0;
    virtual void setRadio(const QString& serial, bool on) = 0;
    virtual void setClockAll() = 0;
    virtual void beepAll() = 0;

    // The view and acquisition settings of a device window's toolbar, applied to every window
    // each covers: an entry index of a view list or of the rate list, a site number from 1,
    // a duration in seconds (0 free).
    virtual void setSecondAll(std::int32_t index) = 0;
    virtual void setGainViewVelAll(std::int32_t index) = 0;
    virtual void setGridAll(std::int32_t index) = 0;
    virtual void setGainViewAccAll(std::int32_t index) = 0;
    virtual void setFrequencyAll(std::int32_t index) = 0;
    virtual void setSiteNumberAll(std::int32_t site) = 0;
    virtual void setDurationAll(std::int32_t seconds) = 0;
    // Copies a site text being typed in window indexPlot to the other idle windows.
    virtual void setSiteTextAll(std::int16_t indexPlot, const QString& text) = 0;
    // The site or alias of the window of that serial; the empty serial means every bound
    // instrument window.
    virtual void setSite(const QString& serial, const QString& site) = 0;
    virtual void setAlias(const QString& serial, const QString& alias) = 0;
    // Moves a combo tool of every open window by step entries.
    virtual void setUpDownAll(const QString& key, std::int32_t step) = 0;

    // The view commands of a device window's toolbar on every open window each covers.
    virtual void setGridShowAll(bool grid, bool subGrid) = 0;
    virtual void setRotateAll(bool vertical) = 0;
    virtual void setMovingTracesAll(bool panning) = 0;
    // Every window with its alarm pane shown takes the value, clamped into it.
    virtual void setHorizontalAll(float& value) = 0;
    // Device windows only; file windows keep their toolbars.
    virtual void setToolBarHiddenAll(std::int32_t state) = 0;
    virtual void snapshotAll() = 0;
    // File windows only.
    virtual void backViewAll() = 0;
    virtual void nextViewAll() = 0;
    // A per-channel tool set to state on every open window, then that channel shown or hidden.
    virtual void setChannelButtonAll(const QString& key, std::int32_t kind, std::int32_t state) = 0;
    // A channel-group tool set to state on every idle device window, then its groups sent.
    virtual void setHighChannelsAll(std::int32_t state) = 0;
    virtual void setLowChannelsAll(std::int32_t state) = 0;
    virtual void setAccelerometerChannelsAll(std::int32_t state) = 0;
    virtual void setTriggerChannelsAll(std::int32_t state) = 0;

    // The alarm panes together: how many windows take part in an alert, every bound window to
    // its last alarm page, and the stored traces of an absolute time in every bound window with
    // a recording, each alarm time line aligned to alarmTime.
    virtual std::int32_t countAlarmingWindows() = 0;
    virtual void presentTimeAll() = 0;
    virtual void plotTraceFrameAll(double absoluteTime, double length, double alarmTime) = 0;
    // Re-reads the alarm masks of the idle device windows linked as that radio module (0 every
    // module) after a threshold change.
    virtual void updateAlarmMaskAll(std::int16_t module) = 0;
    // Ends the multiple-alarm period: no window counts as already alerted in it.
    virtual void clearMultipleAlarmAll() = 0;
};

}  // namespace shell
