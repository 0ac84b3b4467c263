#pragma once

namespace devicewindow {

class FormPlotter;

// The trace pane above the split line and the alarm pane below it, placed from the window's
// inner size; the alarm pane's own controls come with the pane.
class PaneLayout {
public:
    explicit PaneLayout(FormPlotter& form) : form_(form) {}

    // Nothing while the window is minimised, not resizable or without height; a bound window
    // stores its geometry in its configuration.
    void resize();
    // The split line and the trace pane above it, in twips.
    void placeTracePane();
    void setEnabledWindowAlarm(bool en);
    // Only while the alarm pane is on; clamped to 0..1, also for the caller.
    void setLineHorizontalValue(float& percent);
    void setMovingTraces(bool panning);
    void setRotate(bool vertical);

    // The split line's height in twips.
    int splitLineY() const;

private:
    void storeGeometry();

    FormPlotter& form_;
};

}  // namespace devicewindow
