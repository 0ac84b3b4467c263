/*
 * Slides the add panel open and shut in timed steps, as a small state machine. toggle() accepts a
 * request only at rest, start() loads the step counter and starts the timer, and tick() moves the
 * height until the counter runs out and the panel rests again.
 */
#include "manager/scheduler/panel/PanelAnimation.h"

#include "manager/fleet/grid/TwipsPlace.h"
#include "manager/shell/messages/MessageTable.h"

namespace scheduler {

namespace {

constexpr int kCaptionMessage = 174;
constexpr int kOpenHintMessage = 175;

}  // namespace

PanelAnimation::PanelAnimation(Parts parts)
    : parts_(std::move(parts)), timer_(parts_.timers, parts_.tick, [this] { tick(); })
{
    fleet::TwipsPlace(parts_.panel).setHeight(height_);
    showClosed();
}

void PanelAnimation::toggle()
{
    if (panelState_ == kClosed) {
        parts_.panel.setTitle(parts_.messages.message(kCaptionMessage));
        parts_.panel.setFlat(false);
        start(kOpening);
    } else if (panelState_ == kOpen) {
        start(kClosing);
    }
}

// Closed, the panel is a flat frame that tells how to open it.
void PanelAnimation::showClosed()
{
    panelState_ = kClosed;
    parts_.panel.setTitle(parts_.messages.message(kCaptionMessage) + QStringLiteral(" - (") +
        parts_.messages.message(kOpenHintMessage) + QStringLiteral(")"));
    parts_.panel.setFlat(true);
}

void PanelAnimation::start(State movement)
{
    panelState_ = movement;
    stepsLeft_ = kSteps;
    timer_.start();
}

void PanelAnimation::tick()
{
    // The counter drops before the test, so 15 ticks make 14 moves: 14 * 153 = 2142 twips each
    // way. The last tick only settles the state, and closing brings the height back to exactly
    // where opening began.
    if (--stepsLeft_ > 0) {
        height_ += panelState_ == kOpening ? kStepHeight : -kStepHeight;
        fleet::TwipsPlace(parts_.panel).setHeight(height_);
        parts_.relayout();
        return;
    }
    timer_.stop();
    if (panelState_ == kOpening)
        panelState_ = kOpen;
    else
        showClosed();
}

}  // namespace scheduler
