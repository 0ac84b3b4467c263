#pragma once

#include "plotter/objects/traces/AmplitudeMap.h"
#include "plotter/objects/traces/ColumnSummary.h"
#include "plotter/objects/traces/SlotTimes.h"
#include "plotter/objects/traces/TraceEnvelope.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace plotter {

// The curve of a page with more slots than pixels along the time axis, reduced to a few points
// per pixel column and one run per column, which a one-pixel pen and a fill of the run leave in
// the same pixels as every slot's point.
//
// Within a column the segments are straight runs along the amplitude axis. How the pen joins a
// column to its neighbours depends on the column's first and last point and on the direction of
// its last move; the reduced column keeps these, with a one-pixel step onto the last point where
// the straight line from the first point comes from the other side. What the column's
// segments cover between them is the reduced column's run: every pixel the moves after the
// first run of equal pixels and before the last one pass, with the first step off the first
// point and the last step onto the last point. The first and the last point's own pixels are
// left to the pen, which reads the joins there. The pen also reads the first and the last few
// segments of the curve: the curve's first move and last move, with a few samples beyond them
// and a few repeats of the end point, are points of their own. Columns drawn exactly, point for
// point: a curve of one column (a polyline whose ends meet is closed by the pen) and any column
// reaching beyond the pen's clip band, where whole runs are cut away.
//
// What a column needs from its samples is kept per column of a laid-out page, in sample values,
// once the column has been drawn twice from the same samples; a recomposition, at any gain or
// baseline, then reads a few values per such pixel column, not the samples. What a column inside
// the curve added to it is kept too, in pixels: drawn again from the same samples at the same
// gain and baseline, it is added as it was.
class ColumnEnvelopePath {
public:
    // The time pixel of a slot as a layout computes it.
    struct SlotAxis {
        double origin = 0.0;
        double step = 0.0;

        int32_t pixel(size_t slot) const { return raster::toPixel(origin + static_cast<double>(slot) * step); }
        bool operator==(const SlotAxis&) const = default;
    };

    struct Page {
        const std::vector<float>& ring;
        const TraceEnvelope& envelope;
        // The ring's write count and position (TraceQueue::written, writePos).
        uint64_t written = 0;
        int32_t writePos = 0;
        const SlotTimes& times;
        AmplitudeMap map;
        bool timeAlongX = true;
        // Set when every slot's time pixel is the layout's, so that it is computed rather than
        // read from the far-apart slots of a long page.
        std::optional<SlotAxis> axis;
        // Amplitude pixels the pen's clipping leaves whole.
        int32_t bandLow = 0;
        int32_t bandHigh = 0;
    };

    struct Curve {
        const std::vector<QPoint>& points;
        const std::vector<QRect>& runs;
    };

    // The curve of slots [first, last), the sample of slot `first` being at ring position start.
    Curve build(const Page& page, int32_t first, int32_t last, int32_t start);
    // Bytes of the storage kept between builds: the columns of the layout and the curve's scratch.
    size_t heldBytes() const;
    // Called once the curve is painted: a curve of many exact columns (cut by the clip band)
    // holds a point per sample, which goes rather than stay reserved.
    void releaseLongCurve();

private:
    struct Column {
        int32_t time;
        int32_t start;
        int32_t count;
    };

    enum class Passage { Passed, Missed, Unknown };

    // Whether a column starts or ends the curve.
    struct Edges {
        bool start = false;
        bool end = false;
    };

    // A column's first and last pixel and the direction of its last move (+1: from a smaller
    // pixel).
    struct Ends {
        int32_t first;
        int32_t last;
        int32_t step;
    };

    // A column's first and last pixel and the summary's first and last move (null: not known).
    struct Moves {
        int32_t first;
        int32_t last;
        const ColumnSummary::Record* firstMove;
        const ColumnSummary::Record* lastMove;
    };

    // The points (amplitude pixels) and the run a column inside the curve added, and the map and
    // band they were drawn for.
    struct DrawnColumn {
        static constexpr size_t kPoints = 3;

        AmplitudeMap map;
        int32_t bandLow = 0;
        int32_t bandHigh = 0;
        std::array<int32_t, kPoints> amplitudes{};
        int32_t pointCount = 0;
        std::optional<std::pair<int32_t, int32_t>> run;

        bool drawnFor(const Page& page) const {
            return map == page.map && bandLow == page.bandLow && bandHigh == page.bandHigh;
        }
    };

    // A column's summary and the ring it was read from.
    struct CachedColumn {
        int32_t start = -1;
        int32_t count = 0;
        uint64_t written = 0;
        std::optional<ColumnSummary> summary;
        std::optional<DrawnColumn> drawn;
    };

    int32_t columnEnd(const Page& page, int32_t slot, int32_t last, int32_t guess) const;
    // The first slot of every time pixel of a page with an axis, in slot order.
    const std::vector<int32_t>& columnStarts(const Page& page);
    void addExact(const Page& page, const Column& column);
    // A column inside the curve of a laid-out page, as it was drawn last when that holds.
    void addInnerColumn(const Page& page, const Column& column, size_t index);
    void addDrawn(const Page& page, const Column& column, const DrawnColumn& drawn);
    // What the column added from points_[firstPoint] and runs_[firstRun] on, when it fits.
    std::optional<DrawnColumn> drawnSince(const Page& page, size_t firstPoint, size_t firstRun) const;
    // The summary of column `index` of the laid-out page; null when its samples are new.
    const ColumnSummary* cachedSummary(const Page& page, const Column& column, size_t index);
    static bool holds(const Page& page, const CachedColumn& cached, const Column& column);
    // False when the column must be drawn exactly (nothing is added then).
    bool addReduced(const Page& page, const Column& column, const ColumnSummary& summary, Edges edges);
    // Whether the moves between the first one and the last one pass the extreme `pixel`.
    static Passage passes(const AmplitudeMap& map, const Moves& moves, int32_t pixel, bool largest);
    bool addReducedFromSamples(const Page& page, const Column& column, Edges edges);
    void addPoints(const Page& page, const Column& column, const Ends& ends, Edges edges);
    void addEndSamples(const Page& page, const Column& column, bool fromEnd);
    // Offset of the column's first (from its end: last) sample whose pixel is not `pixel`; -1
    // when there is none.
    static int32_t offPixel(const Page& page, const Column& column, int32_t pixel, bool fromEnd);
    static int32_t lastStep(const Page& page, const Column& column, const ColumnSummary& summary,
                            int32_t lastPixel);
    // A reduced column merges a point equal to the one before; an exact one keeps every point,
    // since the pen reads where a curve's last two points lie.
    void add(const Page& page, int32_t time, int32_t amplitude, bool merge);
    // Amplitude pixels [low, high] of one time pixel.
    void addRun(const Page& page, int32_t time, int32_t low, int32_t high);
    static int32_t position(const Page& page, int32_t start, int32_t offset);
    static int32_t timeAt(const Page& page, int32_t slot);

    std::vector<QPoint> points_;
    std::vector<QRect> runs_;
    std::vector<int32_t> columnStarts_;
    // One per column start.
    std::vector<CachedColumn> summaries_;
    std::optional<SlotAxis> startsAxis_;
    int32_t startsSlotCount_ = 0;
};

}  // namespace plotter
