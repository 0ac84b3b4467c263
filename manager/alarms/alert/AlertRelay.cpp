#include "manager/alarms/alert/AlertRelay.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/MainFramePort.h"
#include "platform/sync/PumpUntil.h"

namespace alarms {

namespace {

// At 1200 baud the box's board resets: the line is always this fast.
const QString kLineSettings = QStringLiteral("115200,N,8,1");

}  // namespace

AlertRelay::AlertRelay(
    ContextSource context, platform::TimerHost& timers, platform::SerialPorts& ports, std::function<void()> onRedButton)
    : context_(std::move(context)),
      link_(ports),
      timerTimeOut_(timers, std::chrono::milliseconds(2000), [this] { timeOut(); }),
      onRedButton_(std::move(onRedButton))
{
    connect(&link_, &SerialLink::onComm, this, &AlertRelay::takeReply);
}

void AlertRelay::load()
{
    const shell::ShellTiming& timing = context_().timing();
    timerTimeOut_.setInterval(timing.alertBoxTimeOut);
    link_.setCloseLimit(timing.alertBoxCloseLimit);
    relayReady_ = true;
    retried_ = false;
}

bool AlertRelay::setRelay(bool on)
{
    if (!relayReady_ || context_().settings().alertBoxEnabled == 0)
        return false;
    relayReady_ = false;
    timerTimeOut_.stop();
    if (!openUSBAlertBox()) {
        relayReady_ = true;
        return false;
    }
    link_.discardInput();
    link_.setRThreshold(1);
    if (!link_.output(on ? kOn : kOff)) {
        closeUSBAlertBox();
        context_().mainFrame().setStatusText(QStringLiteral("Error: ") + link_.errorDescription());
        relayReady_ = true;
        return false;
    }
    timerTimeOut_.start();
    relayReady_ = true;
    return true;
}

std::int32_t& AlertRelay::alertBoxPort()
{
    return context_().settings().alertBoxPort;
}

bool AlertRelay::openUSBAlertBox()
{
    std::int32_t& port = alertBoxPort();
    if (port == 0)
        context_().bridge().getAlertBoxCOM(port);
    if (port <= 0)
        return false;
    if (tryOpen(port)) {
        retried_ = false;
        platform::pumpUntil([] { return false; }, context_().timing().alertBoxOpenWait);
        return true;
    }
    if (retryWithFreshPort())
        return openUSBAlertBox();
    context_().log().addLogLine(
        QStringLiteral("USB error: (COM%1) ").arg(link_.commPort()) + link_.errorDescription());
    timerTimeOut_.stop();
    relayReady_ = true;
    return false;
}

bool AlertRelay::tryOpen(int port)
{
    link_.setPortOpen(false);
    link_.setRThreshold(0);
    link_.setCommPort(port);
    return link_.setSettings(kLineSettings) && link_.setPortOpen(true);
}

// One retry, on a freshly looked-up port, and only after an opening that had succeeded; after a
// failed retry the port is forgotten, so that the next exchange looks it up again.
bool AlertRelay::retryWithFreshPort()
{
    std::int32_t& port = alertBoxPort();
    if (retried_) {
        port = 0;
        return false;
    }
    context_().bridge().getAlertBoxCOM(port);
    if (port <= 0)
        return false;
    retried_ = true;
    return true;
}

void AlertRelay::closeUSBAlertBox()
{
    timerTimeOut_.stop();
    link_.setPortOpen(false);
}

QString AlertRelay::statusTextOf(char reply)
{
    switch (reply) {
    case '1':
        return QStringLiteral("AlertBox ON");
    case '0':
        return QStringLiteral("AlertBox OFF");
    case kRedButton:
        return QStringLiteral("AlertBox OFF (red button pressed)");
    case '3':
        return QStringLiteral("AlertBox un-plugged");
    default:
        return {};
    }
}

void AlertRelay::takeReply()
{
    timerTimeOut_.stop();
    if (link_.commEvent() == SerialLink::kReceived) {
        const QByteArray reply = link_.input().left(link_.rThreshold());
        const char first = reply.isEmpty() ? '\0' : reply.front();
        shell::ShellContext& context = context_();
        context.mainFrame().setStatusText(statusTextOf(first));
        if (first == kRedButton) {
            onRedButton_();
            context.log().addLogLine(statusTextOf(kRedButton));
        }
    }
    closeUSBAlertBox();
}

void AlertRelay::timeOut()
{
    closeUSBAlertBox();
    emit timedOut();
}

}  // namespace alarms
