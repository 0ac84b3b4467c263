/*
 * Answers the whole fleet interface with empty bodies and two fixed values. Commands return
 * nothing, so a caller gets no sign that a setting, a saving or a download had no effect, and
 * nothing passed in is remembered. The object has no state, so the calls may come in any order.
 */
#pragma once

#include "manager/shell/ports/FleetPort.h"

namespace shell {

// Stands in for the fleet commands until they exist: no window is ever bound.
class InterimFleet final : public FleetPort {
public:
    void setAcquisition(const QString&, bool) override {}
    void setKindOfChannels(const QString&, std::int32_t) override {}
    void applyDataFolder(const QString&) override {}
    // The text is passed by reference, but it is left as the caller had it, so the caller must
    // give it a meaningful value beforehand.
    void setDataFolder(QString&) override {}
    // With no window to wait for, the answer is yes at once, and a caller waiting for readiness is
    // not held up.
    bool isAllAlarmsReady() override { return true; }
    // A constant 1, not 0, although no window is bound: the count cannot be used to learn whether
    // one exists.
    std::int32_t countAlarmingWindows() override { return 1; }
    void presentTimeAll() override {}
    void plotTraceFrameAll(double, double, double) override {}
    void updateAlarmMaskAll(std::int16_t) override {}
    void clearMultipleAlarmAll() override {}
    void resetAlarmCountersAll() override {}
    void setFullScreenAll(bool) override {}
    void startSavingAll() override {}
    void startSavingOnDevice(const QString&, bool, bool) override {}
    void startSavingOnFile(const QString&, bool) override {}
    void setExportFileAll(bool) override {}
    void setTransmittingToDisplay(const QString&, bool) override {}
    void startDownload(const QString&, bool, std::int32_t) override {}
    void setRadio(const QString&, bool) override {}
    void setClockAll() override {}
    void beepAll() override {}
    void setSecondAll(std::int32_t) override {}
    void setGainViewVelAll(std::int32_t) override {}
    void setGridAll(std::int32_t) override {}
    void setGainViewAccAll(std::int32_t) override {}
    void setFrequencyAll(std::int32_t) override {}
    void setSiteNumberAll(std::int32_t) override {}
    void setDurationAll(std::int32_t) override {}
    void setSiteTextAll(std::int16_t, const QString&) override {}
    void setSite(const QString&, const QString&) override {}
    void setAlias(const QString&, const QString&) override {}
    void setUpDownAll(const QString&, std::int32_t) override {}
    void setGridShowAll(bool, bool) override {}
    void setRotateAll(bool) override {}
    void setMovingTracesAll(bool) override {}
    // As with setDataFolder(), the referenced value comes back unchanged.
    void setHorizontalAll(float&) override {}
    void setToolBarHiddenAll(std::int32_t) override {}
    void snapshotAll() override {}
    void backViewAll() override {}
    void nextViewAll() override {}
    void setChannelButtonAll(const QString&, std::int32_t, std::int32_t) override {}
    void setHighChannelsAll(std::int32_t) override {}
    void setLowChannelsAll(std::int32_t) override {}
    void setAccelerometerChannelsAll(std::int32_t) override {}
    void setTriggerChannelsAll(std::int32_t) override {}
};

}  // namespace shell
