/*
 * Resets the whole shared record before copying in the server and addresses, because the
 * assignment would wipe them if it came later; the mail timing starts last, with the record
 * already filled.
 */
#include "manager/shell/mail/AlarmMailRun.h"

#include "manager/shell/ports/MailMessage.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/IniSettings.h"

namespace shell {

void AlarmMailRun::start(MailMessage& message, const IniSettings& settings, MainFramePort& mainFrame)
{
    message = MailMessage{};
    message.server = settings.smtpServer;
    message.from = settings.mailFrom;
    message.to = settings.mailTo;
    message.cc = settings.mailCc;
    message.bcc = settings.mailBcc;
    mainFrame.startTimerSendMail();
}

}  // namespace shell
