#pragma once

#include "manager/alarms/alert/SerialLink.h"
#include "manager/shell/common/FormTimer.h"

#include <QObject>
#include <QString>

#include <functional>

namespace platform {
class SerialPorts;
class TimerHost;
}

namespace shell {
class ShellContext;
}

namespace alarms {

// The exchange with the relay box: each command opens the box's port, sends one character and
// closes the port when the reply came or the reply time ran out. The reply shows in the first
// status panel; a press of the box's red button stops the alert.
class AlertRelay final : public QObject {
    Q_OBJECT

public:
    using ContextSource = std::function<shell::ShellContext&()>;

    static constexpr const char* kOn = "1";
    static constexpr const char* kOff = "0";

    // onRedButton runs when the box reports its red button.
    AlertRelay(ContextSource context, platform::TimerHost& timers, platform::SerialPorts& ports,
        std::function<void()> onRedButton);

    // Ready for the first exchange, with the intervals of the context.
    void load();

    // Sends "1" (on) or "0" (off) when the box is enabled; a command while another one is
    // being sent is dropped. True when the command went out.
    bool setRelay(bool on);
    // The box's port from the settings, or looked up; false when there is none or it would
    // not open (logged, unless there was no port at all).
    bool openUSBAlertBox();
    void closeUSBAlertBox();

    SerialLink& link() { return link_; }
    // Running while a reply is awaited; when it runs out it closes the port.
    shell::FormTimer& timerTimeOut() { return timerTimeOut_; }

    // The first status panel's text for a reply to "1" or "0".
    static QString statusTextOf(char reply);

signals:
    // The reply time ran out and the port closed.
    void timedOut();

private:
    static constexpr char kRedButton = '2';

    bool tryOpen(int port);
    bool retryWithFreshPort();
    std::int32_t& alertBoxPort();
    void takeReply();
    void timeOut();

    ContextSource context_;
    SerialLink link_;
    shell::FormTimer timerTimeOut_;
    std::function<void()> onRedButton_;
    bool relayReady_ = true;
    bool retried_ = false;
};

}  // namespace alarms
