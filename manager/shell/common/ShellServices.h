#pragma once

#include "manager/shell/log/Log.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/common/VersionInfo.h"
#include "platform/time/Clock.h"

#include <QString>

#include <memory>

namespace shell {

class FleetPort;
class MainFramePort;
class MsgBox;
class OptionsPort;
struct FormGeometry;

// What the rest of the program reaches the shell's services through, instead of globals:
// the program log, the message table and the message box.
class ShellServices {
public:
    struct Ports {
        MainFramePort& mainFrame;
        FleetPort& fleet;
        OptionsPort& options;
    };

    // msgWindow is the message box's place in the settings; it must outlive the services.
    ShellServices(const platform::Clock& clock, const ShellTiming& timing, const VersionInfo& version,
        const QString& baseFolder, FormGeometry& msgWindow, Ports ports);
    ~ShellServices();
    ShellServices(const ShellServices&) = delete;
    ShellServices& operator=(const ShellServices&) = delete;

    Log& log() { return log_; }
    MessageTable& messages() { return messages_; }
    // Made on first use, then kept.
    MsgBox& msgBox();
    // Every message of the message box goes to the log as one line; when unattended, also to
    // standard error, where someone may read it, once: a log that echoes has written it there.
    void reportMessage(const QString& text);
    void setUnattended(bool unattended) { unattended_ = unattended; }

private:
    Log log_;
    MessageTable messages_;
    FormGeometry& msgWindow_;
    Ports ports_;
    std::unique_ptr<MsgBox> msgBox_;
    bool unattended_ = false;
};

}  // namespace shell
