#pragma once

namespace shell {
class ToolSet;
}

namespace devicewindow {

class AlarmPane;
class WindowEnginePort;
struct DeviceWindowContext;
struct WindowState;

// The toolbar commands that run the instrument: acquisition for this window or, confirmed,
// for all, the radio link of its modules, its clock, its beep and its remote keys.
class AcquisitionCommands {
public:
    enum class RemoteKey { Down, Up, Left, Right };

    AcquisitionCommands(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        AlarmPane& alarms)
        : state_(state), tools_(tools), engine_(engine), context_(context), alarms_(alarms)
    {
    }

    void acquire();
    void radio();
    void setClock();
    void beep();
    void remoteKey(RemoteKey key);

private:
    // Stopping every instrument waits for the operator's OK in the program's message box; the
    // tool goes on showing the running acquisition meanwhile.
    void askStopAll();
    void setRadioLockedTools(bool enabled);

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    AlarmPane& alarms_;
};

}  // namespace devicewindow
