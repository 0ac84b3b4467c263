/*
 * Builds the log first-hand and hands it to the message table, but leaves the message box until
 * msgBox() is first called; later calls return that same box.
 */
#include "manager/shell/ShellServices.h"

#include "manager/shell/MsgBox.h"

namespace shell {

ShellServices::ShellServices(const platform::Clock& clock, const ShellTiming& timing, const VersionInfo& version,
    const QString& baseFolder, FormGeometry& msgWindow, Ports ports)
    : log_(clock, timing, baseFolder), messages_(version, log_), msgWindow_(msgWindow), ports_(ports)
{
}

ShellServices::~ShellServices() = default;

MsgBox& ShellServices::msgBox()
{
    if (!msgBox_)
        msgBox_ = std::make_unique<MsgBox>(messages_, msgWindow_, ports_.mainFrame, ports_.fleet, ports_.options);
    return *msgBox_;
}

}  // namespace shell
