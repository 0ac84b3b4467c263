#pragma once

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
};

}  // namespace shell
