#pragma once

#include "manager/shell/mail/MailCounters.h"

#include <QByteArray>
#include <QString>

class QObject;

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Clock;
}

namespace shell {

class DeviceWindowPort;
class FormTimer;
class LogSink;
class Mailer;
class MainFramePort;
struct IniSettings;
struct MailMessage;
struct ProgramGlobals;

// One alarm e-mail for a device window: the subject from the template and the window, the
// all-alarms file as body and attachment as the settings ask, then the send. A sent e-mail's
// pictures are removed; a failed send switches e-mail off for the run and says why in the log
// and in the status bar, where it stays until the operator dismisses it.
class AlarmMailSender {
public:
    // Where the e-mail goes and what hears of it.
    struct Outlets {
        Mailer& mailer;
        MailMessage& message;
        LogSink& log;
        // Status panel 1 holds a failure.
        MainFramePort& mainFrame;
        // The outcome of a send is heard while it lives.
        QObject& context;
    };

    AlarmMailSender(MailCounters& counters, FormTimer& timer, IniSettings& settings, const platform::Clock& clock,
        const ProgramGlobals& globals, const std::vector<std::unique_ptr<DeviceWindowPort>>& windows,
        Outlets outlets);

    // Hands the e-mail to the mailer and tells whether it did; its outcome comes later, and
    // until then no other send starts. False at once without an event counted, while another
    // send runs, or for an index that is no device window.
    bool sendMail(std::int16_t indexDevice);

private:
    DeviceWindowPort* windowAt(std::int16_t index) const;
    QString allAlarmsPath() const;
    void composeMessage(DeviceWindowPort& window, const QString& allAlarms);
    void noteOutcome(std::int16_t indexDevice, bool sent, const QString& failure);
    void noteSent(std::int16_t indexDevice);
    void noteFailure(const QString& failure);
    void keepWhatCameDuringTheSend();

    MailCounters& counters_;
    FormTimer& timer_;
    IniSettings& settings_;
    const platform::Clock& clock_;
    const ProgramGlobals& globals_;
    const std::vector<std::unique_ptr<DeviceWindowPort>>& windows_;
    Outlets outlets_;
    // What the running send took: the all-alarms lines and the attachments text.
    QByteArray sentLines_;
    QString sentAttachments_;
};

}  // namespace shell
