#include "plotter/objects/DrawerFill.h"

#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPainterPath>

namespace plotter {

void DrawerFill::paint(QImage& dc, const Pass& pass, Curve curve) {
    const int32_t b = raster::toPixel(pass.baselinePixel);
    const auto foot = [&](QPoint p) { return QPointF(pointAt(timeOf(p, pass.timeAlongX), b, pass.timeAlongX)); };
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.moveTo(foot(curve[0]));
    for (int32_t j = 0; j < curve.count; ++j) {
        area.lineTo(QPointF(curve[j]));
    }
    area.lineTo(foot(curve[curve.count - 1]));
    area.closeSubpath();

    QPainter painter(&dc);
    preparePainter(painter, pass);
    painter.drawPath(area);
    strokeCurve(painter, curve);
}

// The fill is even-odd and every pixel centre lies between two columns, so the back and forth
// of a column's points along its own line changes no filled pixel.
bool DrawerFill::paintsColumnEnvelopes() const { return true; }

}  // namespace plotter
