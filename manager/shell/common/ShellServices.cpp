/*
 * Sets up the log, then the message table that uses it, and delays the message box until it is
 * first asked for; the box's messages come back here to be logged.
 */
#include "manager/shell/common/ShellServices.h"

#include "manager/shell/messages/MsgBox.h"

#include <cstdio>

namespace shell {

ShellServices::ShellServices(const platform::Clock& clock, const ShellTiming& timing, const VersionInfo& version,
    const QString& baseFolder, FormGeometry& msgWindow, Ports ports)
    : log_(clock, timing, baseFolder), messages_(version, log_), msgWindow_(msgWindow), ports_(ports)
{
}

ShellServices::~ShellServices() = default;

MsgBox& ShellServices::msgBox()
{
    if (!msgBox_) {
        msgBox_ = std::make_unique<MsgBox>(messages_, msgWindow_, ports_.mainFrame, ports_.fleet, ports_.options);
        msgBox_->setReporter([this](const QString& text) { reportMessage(text); });
    }
    return *msgBox_;
}

void ShellServices::reportMessage(const QString& text)
{
    // Line breaks and runs of blanks become single blanks, so a multi-line message stays one log
    // line.
    const QString line = text.simplified();
    log_.addLogLine(line);
    if (unattended_ && !log_.echoesToStandardError())
        std::fprintf(stderr, "ZelvarkManager: %s\n", qPrintable(line));
}

}  // namespace shell
