#include "manager/devicewindow/events/MailTrigger.h"

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/ports/MainFramePort.h"

namespace devicewindow {

void MailTrigger::sendMailReady(std::int32_t evento, double)
{
    const std::int16_t indexPlot = form_.state().indexPlot;
    if (indexPlot == -1)
        return;
    shell::MainFramePort& mainFrame = form_.context().mainFrame;
    mainFrame.setTimerSendMailTag(QString::number(indexPlot));
    mainFrame.addAlarmEvents(evento);
    if (form_.context().settings.isMailAlarmsAsPicture())
        attachPicture();
    if (mainFrame.isTimerSendMailRunning())
        return;
    if (othersReady()) {
        mainFrame.toSendMail(indexPlot);
    } else if (form_.context().settings.isMailByEvents()) {
        shell::FormTimer& wait = form_.timers().TimerTimeOutEvents;
        wait.stop();
        wait.start();
    }
}

void MailTrigger::timerTimeOutEvents()
{
    form_.timers().TimerTimeOutEvents.stop();
    if (othersReady())
        return;
    form_.state().countAlm = 0;
    form_.state().countAlmReady = 0;
    form_.context().bridge.clearAllAlarmsFile();
}

void MailTrigger::attachPicture()
{
    // Only a picture that was written is attached.
    const QString path = snapshot_();
    if (path.isEmpty())
        return;
    QString& attachments = form_.context().mailMessage.attachments;
    attachments = attachments.isEmpty() ? path : attachments + u';' + path;
}

bool MailTrigger::othersReady() const
{
    return !form_.context().settings.isMailOnlyAllAlerted() || form_.context().fleet.isAllAlarmsReady();
}

}  // namespace devicewindow
