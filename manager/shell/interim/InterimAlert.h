/*
 * Accepts the alert calls without showing anything. Only the multiple-alarm count is remembered:
 * it starts at 0, and the getter returns whatever the setter last stored.
 */
#pragma once

#include "manager/shell/ports/AlertPort.h"

namespace shell {

// Stands in for the alert window until it exists.
class InterimAlert final : public AlertPort {
public:
    void setAlert(bool) override {}
    void load() override {}
    void unload() override {}
    int countMultipleAlarmOnZelvark() const override { return count_; }
    void setCountMultipleAlarmOnZelvark(int count) override { count_ = count; }
    void setMultipleAlarmTimeTemp(std::int32_t) override {}
    void startTimerMultipleAlarm() override {}
    void setAlertName(const QString&) override {}

private:
    int count_ = 0;
};

}  // namespace shell
