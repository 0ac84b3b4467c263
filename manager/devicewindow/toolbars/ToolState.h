#pragma once

#include <cstdint>

namespace shell {
class ToolSet;
}

namespace devicewindow {

class AcquisitionLists;
class ChannelTools;
class WindowEnginePort;
class WindowIdentity;
struct DeviceWindowContext;
struct WindowState;

// The device tools as the engine's state says: acquiring, a transfer running, or idle; the
// main window's status panel, the site and alias texts, an open threshold dialog, and the
// frequency, duration and site-number tools.
class ToolState {
public:
    ToolState(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        const WindowIdentity& identity, AcquisitionLists& lists, ChannelTools& channelTools)
        : state_(state), tools_(tools), engine_(engine), context_(context), identity_(identity), lists_(lists),
          channelTools_(channelTools)
    {
    }

    void checkButton();
    void updateFrequencyTool();
    void updateDurationTool();
    void updateSiteNumberTool();

    // Acquiring, or linked by radio to a module other than the first.
    bool isBusy() const;
    bool isLinkedToOtherModule() const;

private:
    enum class Branch { Acquiring, Transfer, Idle };

    Branch currentBranch() const;
    void showActiveWindow();
    void showNames();
    void applyBranch(Branch branch);
    void refreshThresholdDialog();

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    const WindowIdentity& identity_;
    AcquisitionLists& lists_;
    ChannelTools& channelTools_;
};

}  // namespace devicewindow
