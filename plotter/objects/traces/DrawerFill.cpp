#include "plotter/objects/traces/DrawerFill.h"

#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPainterPath>

namespace plotter {

bool DrawerFill::fillsArea() const { return true; }

// The fill is even-odd and every pixel centre lies between two columns, so the back and forth
// of a column's points along its own line changes no filled pixel.
void DrawerFill::fillArea(QPainter& painter, const Pass& pass, Curve curve) {
    const int32_t b = raster::toPixel(pass.baselinePixel);
    const auto foot = [&](QPoint p) { return QPointF(pointAt(timeOf(p, pass.timeAlongX), b, pass.timeAlongX)); };
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.moveTo(foot(curve.front()));
    for (const QPoint p : curve) {
        area.lineTo(QPointF(p));
    }
    area.lineTo(foot(curve.back()));
    area.closeSubpath();
    painter.drawPath(area);
}

}  // namespace plotter
