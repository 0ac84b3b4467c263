#pragma once

#include "manager/scheduler/panel/FrameAddSchedule.h"
#include "manager/shell/common/FormTimer.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace shell {
class MessageTable;
}

namespace scheduler {


// The add panel's slide: closed, it shows only its caption; a double click on it or "^" opens
// it in steps, and again closes it. Requests during a movement are ignored.
class PanelAnimation {
public:
    enum State : std::int16_t { kClosed = 1, kOpen = 2, kClosing = 5, kOpening = 6 };

    static constexpr int kSteps = 15;
    static constexpr int kStepHeight = 153;  // 2,300 twips in 15 steps
    static constexpr int kOpenHeight = FrameAddSchedule::kClosedHeight + (kSteps - 1) * kStepHeight;

    struct Parts {
        FrameAddSchedule& panel;
        const shell::MessageTable& messages;
        platform::TimerHost& timers;
        std::chrono::milliseconds tick;
        // Lays the window out below the panel's new height.
        std::function<void()> relayout;
    };

    explicit PanelAnimation(Parts parts);

    // Opens a closed panel, closes an open one.
    void toggle();
    State panelState() const { return panelState_; }
    // In twips, as the slide has set it.
    int height() const { return height_; }
    shell::FormTimer& TimerAddSchedule() { return timer_; }

private:
    void showClosed();
    void start(State movement);
    void tick();

    Parts parts_;
    State panelState_ = kClosed;
    int stepsLeft_ = kSteps;
    int height_ = FrameAddSchedule::kClosedHeight;
    shell::FormTimer timer_;
};

}  // namespace scheduler
