#pragma once

#include "manager/devicewindow/panes/PaneGeometry.h"

class QFrame;

namespace devicewindow {

class FormPlotter;

// The trace pane above the split line and the alarm pane below it, placed from the window's
// inner size in twips; the window's place and size go into its configuration. Also the three
// display switches that reshape the trace pane: alarm pane, panning and rotated drawing.
class PaneLayout {
public:
    // Lays out every pane of the window from its frame, toolbars, banner, gains and place: the whole window.
    explicit PaneLayout(FormPlotter& form);

    // Nothing while the window is minimised, not resizable or without height; a bound window
    // stores its geometry in its configuration.
    void resize();
    // The toolbar rows alone, for the window's size; nothing while resize would do nothing.
    void fitToolBarRowsToWindow();
    // The trace pane, then a redraw and the gains for the new height; holds resizable False
    // while it runs.
    void resizeTrace();
    void resizeLineHorizontal();
    // The trace pane's controls from the current geometry, whatever resizable says.
    void placeTracePane();
    void setEnabledWindowAlarm(bool en);
    // Only while the alarm pane is on; clamped to 0..1, also for the caller.
    void setLineHorizontalValue(float& percent);
    void setMovingTraces(bool panning);
    void setRotate(bool vertical);
    // Slides the paging strip in (up) or out, one step per animation tick.
    void scrollAnimation(bool up);

    // What the layout would place now, or with the window's inner height in twips at another
    // value.
    PaneGeometry geometry() const;
    PaneGeometry geometry(int scaleHeight) const;
    // The split line's height in twips.
    int splitLineY() const { return geometry().splitY; }
    QFrame& FrameAlarm() const { return *frameAlarm_; }

private:
    void storeGeometry();
    void fitToolBarRows();
    // The height in pixels of the tallest shown channel's name.
    int nameLineHeight() const;
    void applyStepTools(const PaneGeometry& pane);
    void applyBannerFont(int size);
    // Below the split line, over the rest of the client, until the alarm pane places it.
    void placeAlarmFrame();
    void slideStrip(int start, int end, int step);

    FormPlotter& form_;
    QFrame* frameAlarm_;
};

}  // namespace devicewindow
