#pragma once

namespace shell {
class ToolSet;
}

namespace devicewindow {

class PaneLayout;
struct WindowState;

// The view combos with their Down and Up tools, and the two extra top toolbars.
class ViewComboTools {
public:
    ViewComboTools(WindowState& state, shell::ToolSet& tools, PaneLayout& layout)
        : state_(state), tools_(tools), layout_(layout)
    {
    }

    // Down disabled on the first entry, Up on the last; a combo without a selection untouched.
    void updateButtonTop();
    void secondEnabled(bool en) { enableTriple("ID_Second", en); }
    void gainViewEnabled(bool en) { enableTriple("ID_GainViewVel", en); }
    void channelsEnabled(bool en) { enableTriple("ID_Channels", en); }
    void firstChannelEnabled(bool en) { enableTriple("ID_FirstChannel", en); }
    // Hides or shows "ToolBarTop2" and "ToolBarTop3".
    void setToolBarHidden(bool hidden);

private:
    void enableTriple(const char* combo, bool en);

    WindowState& state_;
    shell::ToolSet& tools_;
    PaneLayout& layout_;
};

}  // namespace devicewindow
