#pragma once

#include "manager/shell/FleetPort.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace shelltest {

// The device windows: keeps every acquisition call and every data folder handed out, and
// records the channel masks sent.
class RecordingFleet final : public shell::FleetPort {
public:
    void setAcquisition(const QString& serial, bool start) override { calls.emplace_back(serial, start); }
    void setKindOfChannels(const QString& serial, std::int32_t mask) override { kindsOfChannels.emplace_back(serial, mask); }
    void applyDataFolder(const QString& folder) override { dataFolders.append(folder); }
    bool isAllAlarmsReady() override { return true; }
    void resetAlarmCountersAll() override {}
    void setFullScreenAll(bool full) override { fullScreenAll.push_back(full); }

    std::vector<std::pair<QString, bool>> calls;
    std::vector<std::pair<QString, std::int32_t>> kindsOfChannels;
    QStringList dataFolders;
    std::vector<bool> fullScreenAll;
};

}  // namespace shelltest
