#include "manager/devicewindow/events/AlarmMailStart.h"

#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/shell/mail/AlarmMailRun.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/IniSettings.h"

#include <utility>

namespace devicewindow {

namespace {

// The main menu "Setup" and its entry "Options".
constexpr int kSetupMenu = 30;
constexpr int kOptionsEntry = 33;

}  // namespace

AlarmMailStart::AlarmMailStart(const DeviceWindowContext& context, std::function<void(const QString&)> logLine)
    : context_(context), logLine_(std::move(logLine))
{
}

void AlarmMailStart::start(const shell::DeviceConfig& config, const QString& serial)
{
    if (config.block3.mailEnabled != 0)
        shell::AlarmMailRun::start(context_.mailMessage, context_.settings, context_.mainFrame);
    else if (context_.settings.mailEnabled != 0)
        tellMailIsOff(config.key, serial);
}

// The options' "OK" and "Apply" are disabled while any window acquires. The status bar has room
// for a short form only; the log holds the whole text, with how to switch it on.
void AlarmMailStart::tellMailIsOff(const QString& key, const QString& serial)
{
    const shell::MessageTable& messages = context_.messages;
    const QString offText = QStringLiteral("Alarm e-mail is off for %1 although it is on in the options").arg(serial.trimmed());
    context_.mainFrame.setStatusText(offText + QStringLiteral(" (the log says how to switch it on)"));
    if (toldKey_ == key)
        return;
    toldKey_ = key;
    logLine_(offText + QStringLiteral(". To switch it on: %1 > %2, \"Send e-Mail\", check \"Apply to open devices\", "
                                      "then \"Apply\" with no window acquiring")
                           .arg(messages.message(kSetupMenu), messages.message(kOptionsEntry)));
}

}  // namespace devicewindow
