/*
 * Records an alarm event with the main window, then asks for the e-mail at once or puts it off
 * while other devices still have to alarm. The wait timer links the two event methods: one starts
 * it, the other handles its end and clears the alarm counts and file if the others are still not
 * ready.
 */
#include "manager/devicewindow/events/MailTrigger.h"

#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/mail/MailPictures.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/common/FormTimer.h"

namespace devicewindow {

void MailTrigger::sendMailReady(std::int32_t evento, double)
{
    const std::int16_t indexPlot = state_.indexPlot;
    if (indexPlot == -1)
        return;
    shell::MainFramePort& mainFrame = context_.mainFrame;
    mainFrame.setTimerSendMailTag(QString::number(indexPlot));
    mainFrame.addAlarmEvents(evento);
    if (shell::MailPictures::wanted(context_.settings))
        attachPicture();
    // The tag, the event and the picture above are recorded even when the mail timer already runs.
    if (mainFrame.isTimerSendMailRunning())
        return;
    if (othersReady()) {
        mainFrame.toSendMail(indexPlot);
    } else if (context_.settings.isMailByEvents()) {
        wait_.stop();
        wait_.start();
    }
}

void MailTrigger::timerTimeOutEvents()
{
    wait_.stop();
    if (othersReady())
        return;
    state_.countAlm = 0;
    state_.countAlmReady = 0;
    context_.bridge.clearAllAlarmsFile();
}

void MailTrigger::attachPicture()
{
    // Only a picture that was written is attached.
    const QString path = snapshot_();
    if (path.isEmpty())
        return;
    QString& attachments = context_.mailMessage.attachments;
    // With "a.png" already attached, "b.png" makes the list "a.png;b.png".
    attachments = attachments.isEmpty() ? path : attachments + u';' + path;
}

bool MailTrigger::othersReady() const
{
    return !context_.settings.isMailOnlyAllAlerted() || context_.fleet.isAllAlarmsReady();
}

}  // namespace devicewindow
