/*
 * Turns queued samples into pixel positions in a point buffer and strokes runs of that buffer as
 * polylines. Queue and buffer are held by reference, so both must outlive the drawer.
 */
#include "plotter/objects/TraceDrawer.h"

#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPen>

namespace plotter {

TraceDrawer::TraceDrawer(TraceQueue& queue, std::vector<QPoint>& points)
    : queue_(queue), points_(points) {}

TraceDrawer::~TraceDrawer() = default;

bool TraceDrawer::computeAmplitudes(const Pass& pass) {
    const auto slotCount = static_cast<int32_t>(points_.size());
    // A bad range is refused before the queue is read, so a false return leaves queue and points
    // as they were.
    if (pass.first < 0 || pass.first >= pass.last || pass.last > slotCount) {
        return false;
    }
    for (int32_t j = pass.first; j < pass.last; ++j) {
        // One read per slot, in rising order. The product is subtracted, so with a positive gain
        // larger samples get smaller pixel numbers: baseline 100, gain 2 and sample 10 give 80.
        // Only the amplitude coordinate is written; the time coordinate keeps its value.
        const double a = pass.baselinePixel - double{queue_.read()} * double{pass.pixelGain};
        QPoint& p = points_[static_cast<size_t>(j)];
        (pass.timeAlongX ? p.ry() : p.rx()) = raster::toPixel(a);
    }
    return true;
}

void TraceDrawer::preparePainter(QPainter& painter, const Pass& pass) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(pass.color)};
    if (pass.thickness <= 1) {
        // A cosmetic pen stays one pixel wide whatever the painter's transform.
        pen.setCosmetic(true);
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(pass.thickness);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter.setPen(pen);
    painter.setBrush(QColor::fromRgb(pass.color));
}

void TraceDrawer::strokeCurve(QPainter& painter, int32_t first, int32_t last) const {
    if (last - first >= 2) {
        painter.drawPolyline(points_.data() + first, last - first);
    }
}

QPoint TraceDrawer::point(int32_t slot) const { return points_[static_cast<size_t>(slot)]; }

int32_t TraceDrawer::timeOf(QPoint p, bool timeAlongX) { return timeAlongX ? p.x() : p.y(); }

int32_t TraceDrawer::amplitudeOf(QPoint p, bool timeAlongX) { return timeAlongX ? p.y() : p.x(); }

QPoint TraceDrawer::pointAt(int32_t time, int32_t amplitude, bool timeAlongX) {
    return timeAlongX ? QPoint(time, amplitude) : QPoint(amplitude, time);
}

}  // namespace plotter
