#pragma once

#include "manager/devicewindow/commands/AcquisitionCommands.h"
#include "manager/devicewindow/commands/ChannelCommands.h"
#include "manager/devicewindow/commands/FolderCommands.h"
#include "manager/devicewindow/commands/RecordingCommands.h"
#include "manager/devicewindow/commands/TransferCommands.h"
#include "manager/devicewindow/commands/ViewCommands.h"

#include <QString>
#include <QStringList>

namespace devicewindow {

struct WindowState;

// Every click on a tool of the window: the key, compared exactly, picks its command. Clicks
// raised while program code changes tools (enableKeys False) are ignored.
class ToolCommands {
public:
    // The commands of the keys, by the concern of each.
    struct Commands {
        AcquisitionCommands acquisition;
        RecordingCommands recording;
        TransferCommands transfers;
        ViewCommands view;
        FolderCommands folders;
        ChannelCommands channels;
    };

    ToolCommands(const WindowState& state, Commands commands);

    void onToolClick(const QString& key);
    // Every key that has a command, in table order.
    static QStringList commandKeys();

private:
    using Command = void (*)(ToolCommands&);
    struct Row {
        const char* key;
        Command command;
    };
    static const Row kRows[];

    const WindowState& state_;
    AcquisitionCommands acquisition_;
    RecordingCommands recording_;
    TransferCommands transfers_;
    ViewCommands view_;
    FolderCommands folders_;
    ChannelCommands channels_;
};

}  // namespace devicewindow
