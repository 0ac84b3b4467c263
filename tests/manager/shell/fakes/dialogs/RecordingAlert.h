#pragma once

#include "manager/shell/ports/AlertPort.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

#include <functional>

namespace shelltest {

class RecordingAlert final : public shell::AlertPort, public RecordingNeighbour {
public:
    void setAlert(bool alert) override { record(alert ? QStringLiteral("setAlert(true)") : QStringLiteral("setAlert(false)")); }
    void load() override { record(QStringLiteral("load()")); }
    void unload() override { record(QStringLiteral("unload()")); }
    bool switchRelayOffForEnd() override
    {
        record(QStringLiteral("switchRelayOffForEnd()"));
        return busyRelayAtEnd;
    }
    bool relayBusy() const override { return busyRelayAtEnd; }
    int countMultipleAlarmOnZelvark() const override { return multipleCount; }
    void setCountMultipleAlarmOnZelvark(int count) override { multipleCount = count; }
    void setMultipleAlarmTimeTemp(std::int32_t seconds) override { multipleAlarmTimeTemp = seconds; }
    void startTimerMultipleAlarm() override { record(QStringLiteral("startTimerMultipleAlarm()")); }
    void setAlertName(const QString& name) override
    {
        record(QStringLiteral("setAlertName(%1)").arg(name));
        if (onAlertName)
            onAlertName();
    }

    int multipleCount = 0;
    // Runs inside setAlertName.
    std::function<void()> onAlertName;
    std::int32_t multipleAlarmTimeTemp = 0;
    // A relay whose switching off at the end goes on until this is cleared.
    bool busyRelayAtEnd = false;
};

}  // namespace shelltest
