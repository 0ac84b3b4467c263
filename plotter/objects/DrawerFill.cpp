#include "plotter/objects/DrawerFill.h"

#include "plotter/raster/RasterOps.h"

#include <QPainter>
#include <QPainterPath>

namespace plotter {

void DrawerFill::draw(QImage& dc, const Pass& pass) {
    if (!computeAmplitudes(pass) || !pass.paint) {
        return;
    }
    const int32_t b = raster::toPixel(pass.baselinePixel);
    const auto foot = [&](int32_t slot) {
        return QPointF(pointAt(timeOf(point(slot), pass.timeAlongX), b, pass.timeAlongX));
    };
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.moveTo(foot(pass.first));
    for (int32_t j = pass.first; j < pass.last; ++j) {
        area.lineTo(QPointF(point(j)));
    }
    area.lineTo(foot(pass.last - 1));
    area.closeSubpath();

    QPainter painter(&dc);
    preparePainter(painter, pass);
    painter.drawPath(area);
    strokeCurve(painter, pass.first, pass.last);
}

}  // namespace plotter
