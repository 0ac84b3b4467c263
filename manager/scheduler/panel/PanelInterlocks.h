#pragma once

class QCheckBox;

namespace scheduler {

class FrameAddSchedule;

// The rules between the panel's options. A value set from code runs the control's handler
// exactly when the value changes, as a click would, so the rules cascade.
class PanelInterlocks {
public:
    explicit PanelInterlocks(FrameAddSchedule& panel);

private:
    // The one way a handler is tied to a check box: it runs on every change of the tick.
    template <typename Handler>
    void onChange(QCheckBox& box, Handler handler);

    void afterSavingChanged(bool ticked);
    void fileChanged(bool ticked);
    void zelvarkChanged();
    void repeatChanged();
    void serialEdited();

    FrameAddSchedule& panel_;
};

}  // namespace scheduler
