#pragma once

#include "manager/shell/ports/SchedulePort.h"

#include <utility>
#include <vector>

namespace e2etest {

// The scheduler as a list of the steps the bridge's notifications handed to it.
class RecordingSchedulePort final : public shell::SchedulePort {
public:
    std::vector<std::pair<std::int64_t, std::int64_t>> steps;

    void initSchedules() override {}
    void handleScheduleStep(std::int64_t step, std::int64_t slot) override { steps.emplace_back(step, slot); }
    std::int32_t scheduleFlags(std::int32_t) const override { return 0; }
    std::int32_t slotAwaitingReport(std::int32_t) const override { return -1; }
    void nowPrint() override {}
    void updateSerialNumber() override {}
    void load() override {}
    void showAndFocus() override {}
    void hide() override {}
    void unload() override {}
};

}  // namespace e2etest
