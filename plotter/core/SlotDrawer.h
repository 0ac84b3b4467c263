#pragma once

#include "plotter/raster/EdgeRect.h"

#include <array>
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
        // What was copied to the front buffer: the strips, less the part of the empty bar that
        // the front buffer already showed.
        std::array<raster::EdgeRect, 2> shown;
        // The empty bar of a sweep along x that did not wrap.
        raster::EdgeRect bar;
    };

    // shownBar: the empty bar that the front buffer still shows from the last draw, if known.
    SlotDrawer(PlotterCore& core, std::optional<raster::EdgeRect> shownBar);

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
    // The part of the bar that the front buffer does not show yet: the bar moves on by what the
    // strip took, and its columns still covered stay as they were.
    raster::EdgeRect unshownPart(const raster::EdgeRect& bar) const;
    void drawTraces();
    void copyBackground(int x, int y, int width, int height, int toX, int toY);

    PlotterCore& core_;
    const Trace& first_;
    const raster::EdgeRect r_;
    const double origin_;
    const int32_t pending_;
    const std::optional<raster::EdgeRect> shownBar_;
};

}  // namespace plotter
