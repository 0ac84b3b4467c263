/*
 * Carries one alarm e-mail from the counted events to its outcome. sendMail closes the
 * sendMailEnabled latch, snapshots the file's lines, fills the shared message and hands it over;
 * the mailer's callback then enters noteOutcome, which settles success or failure and opens the
 * latch again. The snapshots of lines and attachments are kept because both sources can grow
 * during the send, and only what was sent may be dropped afterwards.
 */
#include "manager/shell/mail/AlarmMailSender.h"

#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/common/FormTimer.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/mail/AllAlarmsFile.h"
#include "manager/shell/mail/MailPictures.h"
#include "manager/shell/mail/MailTemplate.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/ports/Mailer.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/time/Clock.h"

namespace shell {

AlarmMailSender::AlarmMailSender(MailCounters& counters, FormTimer& timer, IniSettings& settings,
    const platform::Clock& clock, const ProgramGlobals& globals,
    const std::vector<std::unique_ptr<DeviceWindowPort>>& windows, Outlets outlets)
    : counters_(counters),
      timer_(timer),
      settings_(settings),
      clock_(clock),
      globals_(globals),
      windows_(windows),
      outlets_(outlets)
{
}

// Reports go on being counted while the send runs: sendMailEnabled keeps them from starting a
// second one.
bool AlarmMailSender::sendMail(std::int16_t indexDevice)
{
    if (!counters_.sendMailEnabled || counters_.countEvents <= 0)
        return false;
    DeviceWindowPort* const window = windowAt(indexDevice);
    if (!window)
        return false;
    counters_.sendMailEnabled = false;
    // Read before the mail takes the file: every line read here goes with it.
    sentLines_ = AllAlarmsFile(allAlarmsPath()).read();
    composeMessage(*window, allAlarmsPath());
    // Taken before the hand-over, since the outcome is settled against this text and not against
    // the live one.
    sentAttachments_ = outlets_.message.attachments;
    outlets_.mailer.sendMessage(outlets_.message, outlets_.context,
        [this, indexDevice](bool sent, const QString& failure) { noteOutcome(indexDevice, sent, failure); });
    return true;
}

void AlarmMailSender::noteOutcome(std::int16_t indexDevice, bool sent, const QString& failure)
{
    if (sent)
        noteSent(indexDevice);
    else
        noteFailure(failure);
    // Opened after a failure as well, otherwise sendMail would go on refusing. It comes last, once
    // the snapshots of this send are no longer needed.
    counters_.sendMailEnabled = true;
}

DeviceWindowPort* AlarmMailSender::windowAt(std::int16_t index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge position. A slot in
    // range may still be empty and then gives null too, so callers have one case to handle.
    if (index < 0 || index >= static_cast<int>(windows_.size()))
        return nullptr;
    return windows_[static_cast<std::size_t>(index)].get();
}

QString AlarmMailSender::allAlarmsPath() const
{
    // Folder and name are joined as they stand, so the folder has to end with its separator.
    return settings_.allAlarmsPath.folder + QStringLiteral("All alarms.alm");
}

// Window texts are blank-padded; the subject takes them without the padding.
void AlarmMailSender::composeMessage(DeviceWindowPort& window, const QString& allAlarms)
{
    MailMessage& message = outlets_.message;
    // countEvents fills the last-event keyword and countEventsTotal the total, so both must still
    // hold their counts here.
    message.subject = expandMailTemplate(settings_.mailSubject, window.control().site().trimmed(),
        QString::number(counters_.countEvents), QString::number(counters_.countEventsTotal),
        window.getSerialNumber().trimmed(), window.getAlias().trimmed(), clock_.localNow());
    if (settings_.isMailAlarmsInBody()) {
        message.body = readFileText(allAlarms, outlets_.log);
        if (message.body.isEmpty())
            timer_.stop();
    }
    // The file goes behind what is already attached: "a.jpg" becomes "a.jpg;" followed by the
    // file's path.
    if (settings_.isMailAlarmsAttached())
        message.attachments = message.attachments.isEmpty() ? allAlarms : message.attachments + u';' + allAlarms;
}

// The window is looked up again: it may have been freed while the send ran.
void AlarmMailSender::noteSent(std::int16_t indexDevice)
{
    counters_.countEvents = 0;
    const QString time = mailTimeText(clock_.localNow());
    outlets_.log.addLogLine(
        QStringLiteral("Spedito con successo. countAlm: %1 eventi,  %2").arg(settings_.eventsPerMail).arg(time));
    outlets_.log.addLogLine(
        QStringLiteral("Spedito con successo. countEventsAlm: %1 eventi,  %2").arg(settings_.mailEventCount).arg(time));
    DeviceWindowPort* const window = windowAt(indexDevice);
    if (globals_.openWindowCount > 0 && window && window->members().indexPlot != -1)
        AllAlarmsFile(allAlarmsPath()).dropSent(sentLines_);
    // Works from the snapshot, so a picture attached during the send stays on disk. It must run
    // before the next call, which clears the snapshot.
    MailPictures::removeSent(sentAttachments_, settings_.snapshotPath.folder, outlets_.log);
    keepWhatCameDuringTheSend();
}

// Pictures the windows attached while the send ran go with the next e-mail.
void AlarmMailSender::keepWhatCameDuringTheSend()
{
    // With "a.jpg" sent and "a.jpg;b.jpg" there now, "b.jpg" remains; the extra 1 takes the
    // semicolon. A text that does not begin with the sent one, as after a new run reset the
    // record, is kept whole.
    QString& attachments = outlets_.message.attachments;
    if (attachments == sentAttachments_)
        attachments.clear();
    else if (!sentAttachments_.isEmpty() && attachments.startsWith(sentAttachments_ + u';'))
        attachments.remove(0, sentAttachments_.size() + 1);
    sentAttachments_.clear();
    sentLines_.clear();
}

// The reason stays in view until the operator has seen it: later status texts wait behind it.
void AlarmMailSender::noteFailure(const QString& failure)
{
    // With this at 0 the timer's tick stops without sending and MailPictures::wanted turns false.
    settings_.mailEnabled = 0;
    timer_.stop();
    const QString reason = failure.trimmed();
    outlets_.log.addLogLine(
        reason.isEmpty() ? QStringLiteral("Errore nella spedizione.") : QStringLiteral("Errore nella spedizione. ") + reason);
    outlets_.mainFrame.setStatusNotice(QStringLiteral("Alarm e-mail failed, e-mail switched off: ") + failure);
}

}  // namespace shell
