#pragma once

#include "plotter/raster/EdgeRect.h"

#include <cstdint>
#include <optional>

namespace plotter {

class PlotterCore;
class Trace;

// Draws what arrived since the last draw into the trace buffer and copies the changed strips
// to the front buffer. The page geometry comes from trace 0: the host pushes the same number
// of samples into every trace between two draws.
class SlotDrawer {
public:
    struct Strips {
        raster::EdgeRect r0;
        // Only when the new samples wrap past the end of the page.
        raster::EdgeRect r1;
        // The pixel where the strip drawn begins, for the cursor markers; sweep mode only.
        std::optional<int32_t> markerPixel;
    };

    explicit SlotDrawer(PlotterCore& core);

    // Needs at least one trace, a trace rectangle and pending samples on trace 0.
    Strips draw();

private:
    Strips pan();
    Strips sweepAlongX();
    Strips sweepVertical();
    void scrollAlongX(int d, int s);
    void scrollVertical(int d, int s);
    void eraseStrip(const raster::EdgeRect& strip);
    void showStrip(const raster::EdgeRect& strip);
    raster::EdgeRect emptyBar(int pos, int limit);
    void drawTraces();
    void copyBackground(int x, int y, int width, int height, int toX, int toY);

    PlotterCore& core_;
    const Trace& first_;
    const raster::EdgeRect r_;
    const double origin_;
    const int32_t pending_;
};

}  // namespace plotter
