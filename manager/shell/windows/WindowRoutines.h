#pragma once

#include <cstdint>

namespace shell {

class ShellContext;

// The small routines of the program that the toolbar, the device list and the device windows
// share: the application state word and the tools it switches.
class WindowRoutines {
public:
    explicit WindowRoutines(ShellContext& context) : context_(context) {}

    // Ignored in full screen and until start-up has handed the folders to the bridge.
    void setApplicationState(std::int16_t state);
    bool isNoWindowAcquiring();
    void releaseLinkTool();
    void hideSetAlarm();

private:
    // The whole context: its routines, made where they are needed, reach the globals, settings,
    // main window, set-alarm window and device windows.
    ShellContext& context_;
};

}  // namespace shell
