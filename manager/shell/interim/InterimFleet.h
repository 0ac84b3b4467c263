#pragma once

#include "manager/shell/FleetPort.h"

namespace shell {

// Stands in for the fleet commands until they exist: no window is ever bound.
class InterimFleet final : public FleetPort {
public:
    void setAcquisition(const QString&, bool) override {}
    void setKindOfChannels(const QString&, std::int32_t) override {}
    void applyDataFolder(const QString&) override {}
    bool isAllAlarmsReady() override { return true; }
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
};

}  // namespace shell
