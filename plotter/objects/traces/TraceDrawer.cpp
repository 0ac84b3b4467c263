/*
 * Turns a pass over the sample ring into pixels. The points arrive with their time coordinates
 * set; the amplitude step fills in the other coordinate and consumes the samples, then any area is
 * filled and the curve is stroked over it. A caller that already has a finished curve enters at
 * the painting step, which leaves the ring and the shared points alone. Subclasses add an area by
 * overriding the two fill hooks, which by default do nothing.
 */
#include "plotter/objects/traces/TraceDrawer.h"

#include "plotter/objects/traces/AmplitudeMap.h"
#include "plotter/raster/CosmeticPolyline.h"
#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPen>

namespace plotter {

TraceDrawer::TraceDrawer(TraceQueue& queue, std::vector<QPoint>& points)
    : queue_(queue), points_(points) {}

TraceDrawer::~TraceDrawer() = default;

void TraceDrawer::draw(QImage& dc, const Pass& pass) {
    // The amplitudes come first in the condition because they also advance the read position: a
    // pass that is not painted must still consume its samples.
    if (computeAmplitudes(pass) && pass.paint) {
        paint(dc, pass, curveOf(pass));
    }
}

void TraceDrawer::draw(QPainter& painter, const Pass& pass) {
    if (computeAmplitudes(pass) && pass.paint) {
        const Curve curve = curveOf(pass);
        if (fillsArea()) {
            preparePainter(painter, pass);
            fillArea(painter, pass, curve);
        }
        strokeCurve(painter, pass, curve);
    }
}

void TraceDrawer::paint(QImage& dc, const Pass& pass, Curve curve) {
    // Runs and area go down before the stroke, so the curve stays on top. The area's painter is
    // closed before the stroke opens its own on the same image.
    fillRuns(dc, pass);
    if (fillsArea()) {
        QPainter painter(&dc);
        preparePainter(painter, pass);
        fillArea(painter, pass, curve);
    }
    strokeCurve(dc, pass, curve);
}

bool TraceDrawer::fillsArea() const { return false; }

void TraceDrawer::fillArea(QPainter&, const Pass&, Curve) {}

TraceDrawer::Curve TraceDrawer::curveOf(const Pass& pass) const {
    // The points may outnumber the slots of the pass, so only the leading ones are taken;
    // computeAmplitudes has checked that there are enough.
    return Curve(points_).first(static_cast<size_t>(pass.last - pass.first));
}

// The ring is read in place, from the read position on, wrapping at its end; a trace without
// one reads zeros.
bool TraceDrawer::computeAmplitudes(const Pass& pass) {
    const auto pointCount = static_cast<int64_t>(points_.size());
    // A refused pass leaves the read position where it was. The difference is taken in 64 bits so
    // that it cannot overflow.
    if (pass.first < 0 || pass.first >= pass.last || int64_t{pass.last} - pass.first > pointCount) {
        return false;
    }
    const std::vector<float>& ring = queue_.buffer();
    const auto capacity = static_cast<int32_t>(ring.size());
    const AmplitudeMap map{pass.baselinePixel, pass.pixelGain};
    int32_t position = queue_.readPos();
    for (int32_t j = 0; j < pass.last - pass.first; ++j) {
        QPoint& p = points_[static_cast<size_t>(j)];
        const float sample = capacity > 0 ? ring[static_cast<size_t>(position)] : 0.0f;
        (pass.timeAlongX ? p.ry() : p.rx()) = map(sample);
        // With 5 slots and a read position of 3, a pass of four reads 3, 4, 0, 1. Without a ring
        // the position stays at 0.
        if (++position >= capacity) {
            position = 0;
        }
    }
    queue_.moveReadPos(pass.last - pass.first);
    return true;
}

void TraceDrawer::preparePainter(QPainter& painter, const Pass& pass) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen{QColor::fromRgb(pass.color)};
    // A cosmetic pen stays one pixel wide under any painter transform; thicker pens scale with it.
    if (pass.thickness <= 1) {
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

// The runs are what an opaque solid brush leaves; an image of another layout is filled by a
// painter.
void TraceDrawer::fillRuns(QImage& dc, const Pass& pass) {
    if (pass.runs.empty()) {
        return;
    }
    const QImage::Format format = dc.format();
    if (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
        format == QImage::Format_RGB32) {
        raster::fillRects(dc, pass.runs, pass.color);
        return;
    }
    QPainter painter(&dc);
    preparePainter(painter, pass);
    // An outline would make each rectangle one pixel wider and taller than its run.
    painter.setPen(Qt::NoPen);
    painter.drawRects(pass.runs.data(), static_cast<int>(pass.runs.size()));
}

void TraceDrawer::strokeCurve(QImage& dc, const Pass& pass, Curve curve) {
    // The polyline is the fallback for thick pens and for curves the thin stroke declines, so a
    // painter is opened only then.
    if (!strokeThin(dc, pass, curve)) {
        QPainter painter(&dc);
        strokePolyline(painter, pass, curve);
    }
}

// The painter of a slot draws on the trace buffer, whose pixels take the thin stroke directly.
void TraceDrawer::strokeCurve(QPainter& painter, const Pass& pass, Curve curve) {
    QPaintDevice* const device = painter.device();
    // The order matters: the device type has to be known before the cast to an image.
    if (device == nullptr || device->devType() != QInternal::Image ||
        !strokeThin(*static_cast<QImage*>(device), pass, curve)) {
        strokePolyline(painter, pass, curve);
    }
}

bool TraceDrawer::strokeThin(QImage& dc, const Pass& pass, Curve curve) {
    return pass.thickness <= 1 && raster::CosmeticPolyline(dc, pass.color).stroke(curve);
}

void TraceDrawer::strokePolyline(QPainter& painter, const Pass& pass, Curve curve) {
    if (curve.size() >= 2) {
        // The pen is set here as well because a drawer without an area reaches this point with the
        // painter unprepared.
        preparePainter(painter, pass);
        painter.drawPolyline(curve.data(), static_cast<int>(curve.size()));
    }
}

int32_t TraceDrawer::timeOf(QPoint p, bool timeAlongX) { return timeAlongX ? p.x() : p.y(); }

int32_t TraceDrawer::amplitudeOf(QPoint p, bool timeAlongX) { return timeAlongX ? p.y() : p.x(); }

QPoint TraceDrawer::pointAt(int32_t time, int32_t amplitude, bool timeAlongX) {
    return timeAlongX ? QPoint(time, amplitude) : QPoint(amplitude, time);
}

}  // namespace plotter
