#pragma once

#include "manager/shell/mail/MailCounters.h"

#include <cstdint>
#include <optional>

namespace shell {

class AlarmMailSender;
class BridgeApi;
class FleetPort;
class FormTimer;
class LogSink;
struct IniSettings;
struct ProgramGlobals;

// When the alarm e-mails go: every eventsPerMail events with a hold-off of one tick after each
// attempt, or every mailInterval ticks with the reports gathered meanwhile in one e-mail; with
// "only when all alerted", not before every alarming window has alarmed. The timer ticks once
// a minute while it runs and holds the window that reported last in the tag.
class MailTiming {
public:
    struct Ports {
        FleetPort& fleet;
        // Empties the all-alarms file.
        BridgeApi& bridge;
        LogSink& log;
    };

    MailTiming(MailCounters& counters, FormTimer& timer, const IniSettings& settings, const ProgramGlobals& globals,
        AlarmMailSender& sender, Ports ports);

    // An alarm run starts: the count starts over from an empty all-alarms file.
    void startTimerSendMail();
    // Sends for the device window when the policy allows; true when an e-mail was handed to the
    // mailer (its outcome comes later).
    bool toSendMail(std::int16_t indexDevice);
    // The tick of the timer.
    void timerSendMail();

private:
    bool mayAttempt() const;
    bool sendForTag();
    std::optional<std::int16_t> taggedWindow() const;

    MailCounters& counters_;
    FormTimer& timer_;
    const IniSettings& settings_;
    const ProgramGlobals& globals_;
    AlarmMailSender& sender_;
    Ports ports_;
};

}  // namespace shell
