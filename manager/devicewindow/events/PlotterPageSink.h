#pragma once

#include "manager/devicewindow/events/PageSink.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "plotter/core/PlotterCore.h"

namespace devicewindow {

// The pages on a plotter's traces, and on the time markers the sweep reaches with them.
class PlotterPageSink final : public PageSink {
public:
    PlotterPageSink(plotter::PlotterCore& plotter, TimeMarkers& markers) : plotter_(plotter), markers_(markers) {}

    std::int32_t numTraces() const override { return plotter_.NumTraces(); }
    void addSamples(std::int32_t trace, const float* samples, std::int32_t count) override
    {
        plotter_.AddSamples(trace, samples, count);
    }
    void drawSlot() override
    {
        plotter_.DrawSlot();
        markers_.slotDrawn();
    }

private:
    plotter::PlotterCore& plotter_;
    TimeMarkers& markers_;
};

}  // namespace devicewindow
