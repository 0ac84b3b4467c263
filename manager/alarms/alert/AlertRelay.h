#pragma once

#include "manager/alarms/alert/SerialLink.h"
#include "manager/shell/common/FormTimer.h"

#include <QObject>
#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>

namespace platform {
class SerialPorts;
class TimerHost;
}

namespace shell {
class ShellContext;
}

namespace alarms {

// The exchange with the relay box: each command opens the box's port, sends one character once
// the line has settled and closes the port when the reply came or the reply time ran out. The
// waits run on the event loop. The reply shows in the first status panel; a press of the box's
// red button stops the alert; a line lost during the exchange shows with its reason. A relay
// command left without a reply, or with one the box does not give, is told in the log and the
// status panel once, and the first reply after it in the log.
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

    // Sends "1" (on) or "0" (off) when the box is enabled, once the opened line has settled; a
    // command given meanwhile takes the place of the waiting one, so the last word goes to the
    // box. True when the command is on its way.
    bool setRelay(bool on);
    // At the program's end: a relay that the program switched on (an alarm, the tool or a box
    // test) is switched off, whether or not the box is still enabled, so that nothing is left
    // sounding with nobody to stop it; from then on nothing switches it on. True when that "0"
    // is on its way; exchanging() tells when its exchange is over.
    bool switchOffForEnd();
    // The line settling, a reply awaited, or the written bytes still leaving the closed port.
    bool exchanging() const;
    // Hands text to the open line, noting a relay command that went; false as the link's output.
    bool output(const QByteArray& text);
    // The box's port from the settings, or looked up; false when there is none or it would
    // not open (logged, unless there was no port at all); failureText() tells why.
    bool openUSBAlertBox();
    void closeUSBAlertBox();
    // Why the last opening or exchange failed: no box found, or the line's own error.
    const QString& failureText() const { return failureText_; }

    SerialLink& link() { return link_; }
    // Running while a reply is awaited; when it runs out it closes the port.
    shell::FormTimer& timerTimeOut() { return timerTimeOut_; }

    // The first status panel's text for a reply to "1" or "0".
    static QString statusTextOf(char reply);

signals:
    // The reply time ran out and the port closed.
    void timedOut();
    // The line failed during an exchange and the port closed.
    void lineFailed();

private:
    static constexpr char kRedButton = '2';

    // One of the box's replies to "1" or "0".
    static bool isReply(char reply);

    bool sendCommand(const QByteArray& command);
    bool tryOpen(int port);
    bool retryWithFreshPort();
    // The port of the settings, looked up when there is none; failureText() tells a failed lookup.
    std::int32_t lookUpPort();
    std::int32_t& alertBoxPort();
    void sendPending();
    void showFailure();
    void takeReply();
    void timeOut();
    void tellNoAnswer();
    void tellAnsweredAgain();
    void takeLineFailure();

    ContextSource context_;
    SerialLink link_;
    shell::FormTimer timerTimeOut_;
    std::function<void()> onRedButton_;
    // The settling of an opened line before its command goes.
    QTimer openWait_;
    QByteArray pendingCommand_;
    QString failureText_;
    bool retried_ = false;
    // A relay command went and its exchange is not over: the box owes it a reply.
    bool replyAwaited_ = false;
    // The box left the last relay command without a reply of its own.
    bool unanswered_ = false;
    // The last relay command that reached the line was "1".
    bool switchedOn_ = false;
    // The end switched the relay off: nothing switches it on again.
    bool ended_ = false;
};

}  // namespace alarms
