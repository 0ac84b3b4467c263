#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// The alert window.
class AlertPort {
public:
    virtual ~AlertPort() = default;

    // True starts the alert (when the operator pressed "ID_Alert" or the alarms ask for it),
    // false stops it.
    virtual void setAlert(bool alert) = 0;
    virtual void load() = 0;
    virtual void unload() = 0;
    // At the program's end, before unload: a relay box that the program switched on is switched
    // off. True when that exchange has begun; relayBusy() holds until it is over (answered,
    // timed out or failed), after which unload may close the port.
    virtual bool switchRelayOffForEnd() = 0;
    virtual bool relayBusy() const = 0;

    // The multiple-alarm window: how many device windows alarmed in it, its length in seconds
    // and its count-down.
    virtual int countMultipleAlarmOnZelvark() const = 0;
    virtual void setCountMultipleAlarmOnZelvark(int count) = 0;
    virtual void setMultipleAlarmTimeTemp(std::int32_t seconds) = 0;
    virtual void startTimerMultipleAlarm() = 0;
    // Adds the line of an alarming device ("alias  (key)") to the alert list.
    virtual void setAlertName(const QString& name) = 0;
};

}  // namespace shell
