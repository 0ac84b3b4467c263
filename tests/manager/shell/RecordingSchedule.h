/*
 * Stands in for the scheduler and records its calls as text lines in order, with step and slot
 * exactly as received.
 */
#pragma once

#include "manager/shell/SchedulePort.h"
#include "tests/manager/shell/RecordingNeighbour.h"

#include <functional>

namespace shelltest {

class RecordingSchedule final : public shell::SchedulePort, public RecordingNeighbour {
public:
    // Optional hook run inside initSchedules(), after that call is recorded, so that a test can
    // act while initialisation is still under way; left empty, it is skipped.
    std::function<void()> duringInit;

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
    void nowPrint() override { record(QStringLiteral("nowPrint()")); }
    void updateSerialNumber() override { record(QStringLiteral("updateSerialNumber()")); }
    void load() override { record(QStringLiteral("load()")); }
    void showAndFocus() override { record(QStringLiteral("showAndFocus()")); }
    void hide() override { record(QStringLiteral("hide()")); }
    void unload() override { record(QStringLiteral("unload()")); }
};

}  // namespace shelltest
