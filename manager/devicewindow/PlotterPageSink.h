/*
 * Lets page-copying code draw through the PageSink interface by passing its calls straight on to a
 * plotter. The plotter is held by reference and not owned, so it must outlive the sink.
 */
#pragma once

#include "manager/devicewindow/PageSink.h"
#include "plotter/core/PlotterCore.h"

namespace devicewindow {

// The pages on a plotter's traces.
class PlotterPageSink final : public PageSink {
public:
    explicit PlotterPageSink(plotter::PlotterCore& plotter) : plotter_(plotter) {}

    std::int32_t numTraces() const override { return plotter_.NumTraces(); }
    void addSamples(std::int32_t trace, const float* samples, std::int32_t count) override
    {
        plotter_.AddSamples(trace, samples, count);
    }
    void drawSlot() override { plotter_.DrawSlot(); }

private:
    plotter::PlotterCore& plotter_;
};

}  // namespace devicewindow
