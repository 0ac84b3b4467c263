#pragma once

#include <QPoint>

#include <cstdint>
#include <vector>

namespace plotter {
class PlotterCore;
}

namespace devicewindow {

// The channel names beside the traces. Where a trace's band is narrower than a name, only every
// n-th channel's name is drawn, from the first whose name lies wholly on the pane, so that no
// name is drawn over another or cut at the pane's edge; the others stay on the plotter, drawn
// transparent, for the tooltip beside their trace.
class ChannelNames {
public:
    explicit ChannelNames(plotter::PlotterCore& plotter) : plotter_(plotter) {}

    // Which of the names centred at centres (pixels along the amplitude axis, in the order of the
    // traces), each extent pixels across, are drawn on a pane from begin to end (end excluded).
    static std::vector<bool> shownNames(const std::vector<int>& centres, int extent, int begin, int end);

    // Draws the names that fit the trace bands the visible traces are laid out or moving to.
    void fitNames();
    // The visible trace whose band holds pos (plotter pixels) beside the traces, where the names
    // stand; -1 elsewhere.
    std::int16_t traceAt(QPoint pos) const;

private:
    std::vector<std::int16_t> visibleTraces() const;
    // Where the k-th of count visible traces has its baseline once the traces have settled.
    int centreOf(int k, int count) const;
    // The widest of the visible names across the trace bands.
    int nameExtent(const std::vector<std::int16_t>& traces) const;

    plotter::PlotterCore& plotter_;
};

}  // namespace devicewindow
