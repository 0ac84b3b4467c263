/*
 * Sends one-character commands to the box over a port opened for each exchange. A command opens
 * the port and stays in pendingCommand_ while the line settles; sendPending() writes it and starts
 * the reply timer; a reply, a time-out or a line failure then ends the exchange. The test panel
 * borrows the same link, timer and opening, and replyAwaited_ tells a relay command's time-out
 * from the panel's. load() must come before the first exchange, since it sets the intervals.
 */
#include "manager/alarms/alert/AlertRelay.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/MainFramePort.h"

#include <utility>

namespace alarms {

namespace {

// At 1200 baud the box's board resets: the line is always this fast.
const QString kLineSettings = QStringLiteral("115200,N,8,1");
// The bridge's answers of the port lookup.
constexpr std::int32_t kNoDriver = -1;
constexpr std::int32_t kNoAlertBox = -2;

// Zero also covers the case without a lookup: a negative port in the settings is not looked up,
// and openUSBAlertBox() then passes 0.
QString lookupFailureText(std::int32_t result)
{
    switch (result) {
    case 0:
    case kNoAlertBox:
        return QStringLiteral("No AlertBox found");
    case kNoDriver:
        return QStringLiteral("No AlertBox found: its driver (cdc_acm) is not loaded");
    default:
        return QStringLiteral("AlertBox port lookup failed (%1)").arg(result);
    }
}

}  // namespace

// The context is first asked in load(), which also replaces the 2000 ms given here.
AlertRelay::AlertRelay(
    ContextSource context, platform::TimerHost& timers, platform::SerialPorts& ports, std::function<void()> onRedButton)
    : context_(std::move(context)),
      link_(ports),
      timerTimeOut_(timers, std::chrono::milliseconds(2000), [this] { timeOut(); }),
      onRedButton_(std::move(onRedButton))
{
    openWait_.setSingleShot(true);
    connect(&openWait_, &QTimer::timeout, this, &AlertRelay::sendPending);
    connect(&link_, &SerialLink::onComm, this, &AlertRelay::takeReply);
    connect(&link_, &SerialLink::lineFailed, this, &AlertRelay::takeLineFailure);
}

// switchedOn_ is left as it is, so a relay switched on before a reload is still switched off at
// the end.
void AlertRelay::load()
{
    const shell::ShellTiming& timing = context_().timing();
    timerTimeOut_.setInterval(timing.alertBoxTimeOut);
    openWait_.setInterval(timing.alertBoxOpenWait);
    link_.setCloseLimit(timing.alertBoxCloseLimit);
    retried_ = false;
    ended_ = false;
    unanswered_ = false;
}

bool AlertRelay::setRelay(bool on)
{
    // Once the end has come only "on" is refused; "off" still goes to an enabled box.
    if (context_().settings().alertBoxEnabled == 0 || (on && ended_))
        return false;
    return sendCommand(on ? kOn : kOff);
}

bool AlertRelay::switchOffForEnd()
{
    ended_ = true;
    // A "1" waiting for the line to settle has not set switchedOn_ yet; the "0" sent now takes its
    // place.
    const bool onItsWay = openWait_.isActive() && pendingCommand_ == kOn;
    if (!switchedOn_ && !onItsWay)
        return false;
    return sendCommand(kOff);
}

bool AlertRelay::exchanging() const
{
    return openWait_.isActive() || timerTimeOut_.isActive() || link_.closing();
}

bool AlertRelay::output(const QByteArray& text)
{
    if (!link_.output(text))
        return false;
    if (text == kOn || text == kOff)
        switchedOn_ = text == kOn;
    return true;
}

bool AlertRelay::sendCommand(const QByteArray& command)
{
    // The running wait is not restarted: "1" followed by "0" while the line settles sends just the
    // "0".
    if (openWait_.isActive()) {
        pendingCommand_ = command;
        return true;
    }
    // An exchange still awaiting its reply is given up, and its timer must not close the port
    // opened next.
    timerTimeOut_.stop();
    if (!openUSBAlertBox())
        return false;
    pendingCommand_ = command;
    openWait_.start();
    return true;
}

void AlertRelay::sendPending()
{
    // Drops what came in while the line settled, so that the first character read is the answer to
    // this command.
    link_.discardInput();
    link_.setRThreshold(1);
    if (!output(std::exchange(pendingCommand_, QByteArray()))) {
        failureText_ = link_.errorDescription();
        closeUSBAlertBox();
        showFailure();
        return;
    }
    // Set only once the command has gone: from here a time-out counts as the box's silence.
    replyAwaited_ = true;
    timerTimeOut_.start();
}

void AlertRelay::showFailure()
{
    context_().mainFrame().setStatusText(QStringLiteral("Error: ") + failureText_);
}

std::int32_t& AlertRelay::alertBoxPort()
{
    return context_().settings().alertBoxPort;
}

std::int32_t AlertRelay::lookUpPort()
{
    std::int32_t& port = alertBoxPort();
    // The reference is to the settings' own entry, so a port found here serves later exchanges.
    // Success is judged by the port; the result only picks the failure's text.
    const std::int32_t result = context_().bridge().getAlertBoxCOM(port);
    if (port <= 0)
        failureText_ = lookupFailureText(result);
    return port;
}

bool AlertRelay::openUSBAlertBox()
{
    failureText_.clear();
    replyAwaited_ = false;
    const std::int32_t port = alertBoxPort() == 0 ? lookUpPort() : alertBoxPort();
    if (port <= 0) {
        if (failureText_.isEmpty())
            failureText_ = lookupFailureText(0);
        return false;
    }
    if (tryOpen(port)) {
        retried_ = false;
        return true;
    }
    // The recursion goes one deep: stored port 5 fails, the lookup gives 7 and retried_ is set;
    // when 7 fails too, the stored port becomes 0 and the answer is false.
    if (retryWithFreshPort())
        return openUSBAlertBox();
    // Replaces the text a failed lookup may have left: the line's own error is the one told.
    failureText_ = link_.errorDescription();
    context_().log().addLogLine(QStringLiteral("USB error: (COM%1) ").arg(link_.commPort()) + failureText_);
    timerTimeOut_.stop();
    return false;
}

bool AlertRelay::tryOpen(int port)
{
    link_.setPortOpen(false);
    // Stays 0 until sendPending() sets 1; takeReply() cuts its input to this many characters.
    link_.setRThreshold(0);
    link_.setCommPort(port);
    return link_.setSettings(kLineSettings) && link_.setPortOpen(true);
}

// One retry, on a freshly looked-up port, and only after an opening that had succeeded; after a
// failed retry the port is forgotten, so that the next exchange looks it up again.
bool AlertRelay::retryWithFreshPort()
{
    if (retried_) {
        alertBoxPort() = 0;
        return false;
    }
    if (lookUpPort() <= 0)
        return false;
    retried_ = true;
    return true;
}

// A command still waiting for the line to settle is dropped with the rest and never sent.
void AlertRelay::closeUSBAlertBox()
{
    replyAwaited_ = false;
    timerTimeOut_.stop();
    openWait_.stop();
    pendingCommand_.clear();
    link_.setPortOpen(false);
}

// '4' counts as an answer too, though statusTextOf() gives it an empty text.
bool AlertRelay::isReply(char reply)
{
    return reply >= '0' && reply <= '4';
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

// The port closes before the red button's handling, whose own "0" then opens it afresh.
void AlertRelay::takeReply()
{
    timerTimeOut_.stop();
    const bool received = link_.commEvent() == SerialLink::kReceived;
    const QByteArray reply = received ? link_.input().left(link_.rThreshold()) : QByteArray();
    closeUSBAlertBox();
    // Another event just ends the exchange; it does not count as a missing answer.
    if (!received)
        return;
    // Nothing read becomes '\0', which is no reply, so it is told like silence.
    const char first = reply.isEmpty() ? '\0' : reply.front();
    if (!isReply(first)) {
        tellNoAnswer();
        return;
    }
    tellAnsweredAgain();
    shell::ShellContext& context = context_();
    context.mainFrame().setStatusText(statusTextOf(first));
    if (first == kRedButton) {
        onRedButton_();
        context.log().addLogLine(statusTextOf(kRedButton));
    }
}

void AlertRelay::timeOut()
{
    // Read first, since closing clears it; false for the test panel's questions, whose time-out is
    // not logged.
    const bool relayCommand = replyAwaited_;
    closeUSBAlertBox();
    if (relayCommand)
        tellNoAnswer();
    // Comes after the closing, because the test panel takes the stopped timer as the sign of a
    // time-out.
    emit timedOut();
}

// Said once until the box answers again: every alarm sends it a command, and whoever relies on
// its siren must know it may be silent, without a line for each alarm.
void AlertRelay::tellNoAnswer()
{
    if (std::exchange(unanswered_, true))
        return;
    const QString text = QStringLiteral("AlertBox did not answer (COM%1)").arg(link_.commPort());
    shell::ShellContext& context = context_();
    context.log().addLogLine(text);
    context.mainFrame().setStatusText(text);
}

void AlertRelay::tellAnsweredAgain()
{
    if (std::exchange(unanswered_, false))
        context_().log().addLogLine(QStringLiteral("AlertBox answers again (COM%1)").arg(link_.commPort()));
}

// The port is closed already.
void AlertRelay::takeLineFailure()
{
    timerTimeOut_.stop();
    openWait_.stop();
    pendingCommand_.clear();
    // Set before the signal: the test panel reads it to show the reason.
    failureText_ = link_.errorDescription();
    context_().log().addLogLine(QStringLiteral("USB error: (COM%1) ").arg(link_.commPort()) + failureText_);
    showFailure();
    emit lineFailed();
}

}  // namespace alarms
