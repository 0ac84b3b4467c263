#pragma once

#include "manager/devicewindow/commands/AcquisitionCommands.h"
#include "manager/devicewindow/commands/RecordingCommands.h"
#include "manager/devicewindow/commands/TransferCommands.h"

#include <QString>
#include <QStringList>

namespace devicewindow {

struct WindowState;

// Every click on a tool of the window: the key, compared exactly, picks its command. Clicks
// raised while program code changes tools (enableKeys False) are ignored.
class ToolCommands {
public:
    ToolCommands(const WindowState& state, AcquisitionCommands acquisition, RecordingCommands recording,
        TransferCommands transfers);

    void onToolClick(const QString& key);
    // Every key that has a command, in table order.
    static QStringList commandKeys();

private:
    using Command = void (*)(ToolCommands&);
    struct Row {
        const char* key;
        // Null for the view, window, file and channel commands this window does not carry yet.
        Command command;
    };
    static const Row kRows[];

    const WindowState& state_;
    AcquisitionCommands acquisition_;
    RecordingCommands recording_;
    TransferCommands transfers_;
};

}  // namespace devicewindow
