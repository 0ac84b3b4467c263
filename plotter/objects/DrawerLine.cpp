/*
 * Draws the trace as a bare stroked curve, with no area filled under it.
 */
#include "plotter/objects/DrawerLine.h"

#include <QPainter>

namespace plotter {

void DrawerLine::paint(QImage& dc, const Pass& pass, Curve curve) {
    QPainter painter(&dc);
    preparePainter(painter, pass);
    strokeCurve(painter, pass, curve);
}

}  // namespace plotter
