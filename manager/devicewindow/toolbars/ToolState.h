#pragma once

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The device tools as the engine's state says: acquiring, a transfer running, or idle; the
// main window's status panel, the site and alias texts, an open threshold dialog, and the
// frequency, duration and site-number tools.
class ToolState {
public:
    explicit ToolState(FormPlotter& form) : form_(form) {}

    void checkButton();
    void updateFrequencyTool();
    void updateDurationTool();
    void updateSiteNumberTool();

    // Acquiring, or linked by radio to a module other than the first.
    bool isBusy() const;
    bool isLinkedToOtherModule() const;

private:
    enum class Branch { Acquiring, Transfer, Idle };

    void showActiveWindow();
    void showNames();
    void applyBranch(Branch branch);
    void refreshThresholdDialog();

    FormPlotter& form_;
};

}  // namespace devicewindow
