#pragma once

namespace shell {
class ToolSet;
}

namespace devicewindow {

class KeyStepping;
class PaneLayout;
class StoredTracePaging;
class TraceGainsAndGrid;
class ViewComboTools;
class WindowSnapshot;
class WindowSizing;
struct DeviceWindowContext;
struct WindowState;

// The toolbar commands that change how the window shows its traces, the window itself and the
// page of a recording: on this window, or in all-devices mode on every window each covers.
class ViewCommands {
public:
    // The parts whose members the commands call.
    struct Parts {
        KeyStepping& stepping;
        TraceGainsAndGrid& gains;
        PaneLayout& layout;
        WindowSizing& sizing;
        ViewComboTools& viewTools;
        StoredTracePaging& paging;
        WindowSnapshot& pictures;
    };

    ViewCommands(WindowState& state, shell::ToolSet& tools, const DeviceWindowContext& context, Parts parts)
        : state_(state), tools_(tools), context_(context), parts_(parts)
    {
    }

    // Moves the view list by step entries; the list's own change applies the entry.
    void stepList(const char* listKey, int step);
    void gridShow();
    void rotate();
    void movingTraces();
    // Moves the split line by step, a fraction of the window's height (negative: upwards).
    void moveSplitLine(double step);
    void fullScreen();
    void toolBarHidden();
    void snapshot();
    void back();
    void next();

private:
    bool pressed(const char* key) const;
    bool allDevices() const;

    WindowState& state_;
    shell::ToolSet& tools_;
    const DeviceWindowContext& context_;
    Parts parts_;
};

}  // namespace devicewindow
