#pragma once

#include "manager/shell/ports/SchedulePort.h"

#include <QString>

#include <functional>

namespace shell {

// Until the scheduler exists: its folder is made, nothing is registered, steps go nowhere.
class InterimSchedule final : public SchedulePort {
public:
    // folder names the schedules folder when asked, as the settings hold it then.
    explicit InterimSchedule(std::function<QString()> folder);

    void initSchedules() override;
    void handleScheduleStep(std::int64_t, std::int64_t) override {}
    std::int32_t scheduleFlags(std::int32_t) const override { return 0; }
    std::int32_t slotAwaitingReport(std::int32_t) const override { return -1; }
    void nowPrint() override {}
    void updateSerialNumber() override {}
    void load() override {}
    void showAndFocus() override {}
    void hide() override {}
    void unload() override {}

private:
    const std::function<QString()> folder_;
};

}  // namespace shell
