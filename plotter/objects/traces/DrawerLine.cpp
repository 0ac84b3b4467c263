#include "plotter/objects/traces/DrawerLine.h"

#include <QPainter>

namespace plotter {

void DrawerLine::paint(QImage& dc, const Pass& pass, Curve curve) {
    fillRuns(dc, pass);
    QPainter painter(&dc);
    preparePainter(painter, pass);
    strokeCurve(painter, curve);
}

}  // namespace plotter
