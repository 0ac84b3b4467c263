#pragma once

#include "plotter/objects/traces/TraceDrawer.h"

class QPainterPath;

namespace plotter {

// Fills only the lobes on one side of the baseline, each closed at the interpolated baseline
// crossings, then strokes the whole curve on top. Up fills the side of positive samples
// (above the baseline when time runs along x, left of it otherwise); Down the other side.
class DrawerWiggle : public TraceDrawer {
public:
    enum class Side { Up, Down };

    DrawerWiggle(TraceQueue& queue, std::vector<QPoint>& points, Side side);

protected:
    bool fillsArea() const override;
    void fillArea(QPainter& painter, const Pass& pass, Curve curve) override;

private:
    // Distance from the baseline towards the unfilled side: 0 or less is on the filled side.
    int32_t beyond(QPoint p, const Pass& pass, int32_t baseline) const;
    // The time coordinate where the segment from point p to point q meets the baseline.
    static int32_t crossing(QPoint p, QPoint q, const Pass& pass, int32_t baseline);
    int32_t fillLobe(QPainter& painter, Curve curve, int32_t i, const Pass& pass, int32_t baseline) const;
    static void fillEntry(QPainter& painter, Curve curve, int32_t i, const Pass& pass, int32_t baseline);
    static void fillPath(QPainter& painter, QPainterPath& path);

    Side side_;
};

}  // namespace plotter
