#pragma once

#include "plotter/objects/AmplitudeMap.h"
#include "plotter/objects/TraceEnvelope.h"

#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

namespace plotter {

// The curve of a page with more slots than pixels along the time axis, reduced to a few points
// per pixel column that a one-pixel pen strokes into the same pixels as every slot's point.
//
// Within a column the segments are straight runs along the amplitude axis, so the pixels they
// leave depend only on: the first and last point, the extremes, the direction of the first and
// of the last move (which set how the joins to the neighbouring columns are drawn), and whether
// the far extreme is turned at inside the column (a turn there draws that extreme's pixel, which
// a run ending at it leaves out). The reduced column keeps all of these. Columns drawn exactly,
// point for point: the first and the last of the curve (a polyline whose ends meet is closed by
// the pen) and any column reaching beyond the pen's clip band, where whole runs are cut away.
class ColumnEnvelopePath {
public:
    // The time pixel of a slot as a layout computes it.
    struct SlotAxis {
        double origin = 0.0;
        double step = 0.0;

        int32_t pixel(size_t slot) const { return raster::toPixel(origin + static_cast<double>(slot) * step); }
    };

    struct Page {
        const std::vector<float>& ring;
        const TraceEnvelope& envelope;
        const std::vector<QPoint>& slotPoints;
        AmplitudeMap map;
        bool timeAlongX = true;
        // Set when every slot's time pixel is the layout's, so that it is computed rather than
        // read from the far-apart slots of a long page.
        std::optional<SlotAxis> axis;
        // Amplitude pixels the pen's clipping leaves whole.
        int32_t bandLow = 0;
        int32_t bandHigh = 0;
    };

    // The curve of slots [first, last), the sample of slot `first` being at ring position start.
    const std::vector<QPoint>& build(const Page& page, int32_t first, int32_t last, int32_t start);

private:
    struct Column {
        int32_t time;
        int32_t start;
        int32_t count;
    };

    int32_t columnEnd(const Page& page, int32_t slot, int32_t last, int32_t guess) const;
    void addExact(const Page& page, const Column& column);
    // False when the column must be drawn exactly.
    bool addReduced(const Page& page, const Column& column);
    // A reduced column merges a point equal to the one before; an exact one keeps every point,
    // since the pen reads where a curve's last two points lie.
    void add(const Page& page, int32_t time, int32_t amplitude, bool merge);
    static int32_t position(const Page& page, int32_t start, int32_t offset);
    static int32_t timeAt(const Page& page, int32_t slot);

    std::vector<QPoint> points_;
};

}  // namespace plotter
