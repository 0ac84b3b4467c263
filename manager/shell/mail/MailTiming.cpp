#include "manager/shell/mail/MailTiming.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/FormTimer.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/mail/AlarmMailSender.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/settings/IniSettings.h"

namespace shell {

MailTiming::MailTiming(MailCounters& counters, FormTimer& timer, const IniSettings& settings,
    const ProgramGlobals& globals, AlarmMailSender& sender, Ports ports)
    : counters_(counters), timer_(timer), settings_(settings), globals_(globals), sender_(sender), ports_(ports)
{
}

// By events the timer only holds back after an attempt, so a stopped one stays stopped.
void MailTiming::startTimerSendMail()
{
    if (settings_.isMailByInterval())
        timer_.start();
    counters_.countEvents = 0;
    counters_.countDownToSendMail = 0;
    ports_.bridge.clearAllAlarmsFile();
    ports_.log.addLogLine(QStringLiteral("Cleared data in \"All Alamrs.alm\""));
    ports_.fleet.resetAlarmCountersAll();
}

// Whatever the send gives, the next one waits for the count-down.
bool MailTiming::toSendMail(std::int16_t indexDevice)
{
    if (!mayAttempt())
        return false;
    const bool sent = sender_.sendMail(indexDevice);
    counters_.countDownToSendMail = settings_.isMailByEvents() ? 1 : settings_.mailInterval;
    counters_.countEvents = 0;
    ports_.fleet.resetAlarmCountersAll();
    counters_.timerSendMailTag.clear();
    timer_.start();
    return sent;
}

// While a send waits for its server the reports are only counted: an attempt now would end in
// nothing and drop them.
bool MailTiming::mayAttempt() const
{
    const bool enoughEvents = settings_.isMailByEvents() && counters_.countEvents >= settings_.eventsPerMail;
    return !timer_.isActive() && counters_.sendMailEnabled && (settings_.isMailByInterval() || enoughEvents)
        && counters_.countDownToSendMail == 0;
}

// With e-mail off or no window open the timer stops without counting down.
void MailTiming::timerSendMail()
{
    if (settings_.mailEnabled == 0 || globals_.openWindowCount <= 0) {
        timer_.stop();
        return;
    }
    counters_.countDownToSendMail -= 1;
    if (counters_.countDownToSendMail > 0)
        return;
    timer_.stop();
    counters_.countDownToSendMail = 0;
    if (!sendForTag())
        return;
    if (settings_.isMailByInterval()) {
        counters_.countDownToSendMail = settings_.mailInterval;
    } else if (settings_.isMailByEvents()) {
        counters_.countEvents = 0;
        counters_.countDownToSendMail = 1;
        timer_.start();
    }
    ports_.fleet.resetAlarmCountersAll();
}

// While some alarming window has not alarmed yet, the alarms gathered are given up.
bool MailTiming::sendForTag()
{
    const std::optional<std::int16_t> window = taggedWindow();
    if (!window)
        return false;
    if (settings_.isMailOnlyAllAlerted() && !ports_.fleet.isAllAlarmsReady()) {
        ports_.bridge.clearAllAlarmsFile();
        ports_.fleet.resetAlarmCountersAll();
        return false;
    }
    return toSendMail(*window);
}

// A tag that names no device window counts as empty.
std::optional<std::int16_t> MailTiming::taggedWindow() const
{
    bool isNumber = false;
    const int index = counters_.timerSendMailTag.toInt(&isNumber);
    if (!isNumber || index < 0 || index >= ProgramGlobals::kDeviceWindows)
        return std::nullopt;
    return static_cast<std::int16_t>(index);
}

}  // namespace shell
