#pragma once

#include "manager/shell/ports/SchedulePort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

#include <functional>
#include <map>

namespace shelltest {

class RecordingSchedule final : public shell::SchedulePort, public RecordingNeighbour {
public:
    std::function<void()> duringInit;
    // By timer id: the entry's flags, and the slot whose bridge state awaits the report.
    std::map<std::int32_t, std::int32_t> flags;
    std::map<std::int32_t, std::int32_t> awaitingSlots;

    void initSchedules() override
    {
        record(QStringLiteral("initSchedules()"));
        if (duringInit)
            duringInit();
    }
    void handleScheduleStep(std::int64_t step, std::int64_t slot) override
    {
        record(QStringLiteral("handleScheduleStep(%1, %2)").arg(step).arg(slot));
    }
    std::int32_t scheduleFlags(std::int32_t timerId) const override
    {
        const auto found = flags.find(timerId);
        return found == flags.end() ? 0 : found->second;
    }
    std::int32_t slotAwaitingReport(std::int32_t timerId) const override
    {
        const auto found = awaitingSlots.find(timerId);
        return found == awaitingSlots.end() ? -1 : found->second;
    }
    void nowPrint() override { record(QStringLiteral("nowPrint()")); }
    void updateSerialNumber() override { record(QStringLiteral("updateSerialNumber()")); }
    void load() override { record(QStringLiteral("load()")); }
    void showAndFocus() override { record(QStringLiteral("showAndFocus()")); }
    void hide() override { record(QStringLiteral("hide()")); }
    void unload() override { record(QStringLiteral("unload()")); }
};

}  // namespace shelltest
