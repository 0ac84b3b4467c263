#include "plotter/objects/traces/DrawerWiggle.h"

#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPainterPath>

namespace plotter {

DrawerWiggle::DrawerWiggle(TraceQueue& queue, std::vector<QPoint>& points, Side side)
    : TraceDrawer(queue, points), side_(side) {}

bool DrawerWiggle::fillsArea() const { return true; }

// Inside a column every lobe edge lies on the column's own line and its outline stays within
// the points' extremes and the baseline's pixel; the lobes between columns are set by the
// joins, which the column envelope keeps.
void DrawerWiggle::fillArea(QPainter& painter, const Pass& pass, Curve curve) {
    const int32_t b = raster::toPixel(pass.baselinePixel);
    const auto count = static_cast<int32_t>(curve.size());
    int32_t i = 0;
    while (i < count) {
        if (beyond(curve[i], pass, b) <= 0) {
            i = fillLobe(painter, curve, i, pass, b);
        } else {
            if (i + 1 < count && beyond(curve[i + 1], pass, b) < 0) {
                fillEntry(painter, curve, i, pass, b);
            }
            ++i;
        }
    }
}

int32_t DrawerWiggle::beyond(QPoint p, const Pass& pass, int32_t baseline) const {
    const int32_t distance = amplitudeOf(p, pass.timeAlongX) - baseline;
    return side_ == Side::Up ? distance : -distance;
}

// Integer interpolation truncating towards zero; 64 bits keep far-off points from overflowing.
int32_t DrawerWiggle::crossing(QPoint from, QPoint to, const Pass& pass, int32_t baseline) {
    const int64_t t0 = timeOf(from, pass.timeAlongX);
    const int64_t t1 = timeOf(to, pass.timeAlongX);
    const int64_t a0 = amplitudeOf(from, pass.timeAlongX);
    const int64_t a1 = amplitudeOf(to, pass.timeAlongX);
    if (t1 == t0 || a1 == a0) {
        return static_cast<int32_t>(t1);
    }
    return static_cast<int32_t>((baseline - a0) * (t1 - t0) / (a1 - a0) + t0);
}

// A lobe from slot i (on the filled side) up to the first slot strictly off it; returns that
// slot, or last.
int32_t DrawerWiggle::fillLobe(QPainter& painter, Curve curve, int32_t i, const Pass& pass,
                               int32_t baseline) const {
    const bool alongX = pass.timeAlongX;
    const int32_t start = timeOf(curve[i], alongX);
    const auto count = static_cast<int32_t>(curve.size());
    int32_t k = i + 1;
    while (k < count && beyond(curve[k], pass, baseline) <= 0) {
        ++k;
    }
    QPainterPath lobe;
    lobe.moveTo(pointAt(start, baseline, alongX));
    for (int32_t j = i; j < k; ++j) {
        lobe.lineTo(curve[j]);
    }
    const int32_t end = k == count ? timeOf(curve.back(), alongX)
                            : crossing(curve[k - 1], curve[k], pass, baseline);
    lobe.lineTo(pointAt(end, baseline, alongX));
    lobe.lineTo(pointAt(start, baseline, alongX));
    fillPath(painter, lobe);
    return k;
}

// The start of a lobe between slot i (off the filled side) and slot i + 1 (on it).
void DrawerWiggle::fillEntry(QPainter& painter, Curve curve, int32_t i, const Pass& pass,
                             int32_t baseline) {
    const bool alongX = pass.timeAlongX;
    const QPoint entry = pointAt(crossing(curve[i], curve[i + 1], pass, baseline), baseline, alongX);
    QPainterPath wedge;
    wedge.moveTo(entry);
    wedge.lineTo(curve[i + 1]);
    wedge.lineTo(pointAt(timeOf(curve[i + 1], alongX), baseline, alongX));
    wedge.lineTo(entry);
    fillPath(painter, wedge);
}

void DrawerWiggle::fillPath(QPainter& painter, QPainterPath& path) {
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    painter.drawPath(path);
}

}  // namespace plotter
