#pragma once

#include "manager/shell/FleetPort.h"

#include <QString>

#include <utility>
#include <vector>

namespace shelltest {

// The device windows: keeps every acquisition call.
class RecordingFleet final : public shell::FleetPort {
public:
    void setAcquisition(const QString& serial, bool start) override { calls.emplace_back(serial, start); }

    std::vector<std::pair<QString, bool>> calls;
};

}  // namespace shelltest
