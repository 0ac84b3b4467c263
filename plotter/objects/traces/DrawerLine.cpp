/*
 * Strokes the curve as it comes, using nothing of the pass.
 */
#include "plotter/objects/traces/DrawerLine.h"

#include <QPainter>

namespace plotter {

void DrawerLine::paintCurve(QPainter& painter, const Pass&, Curve curve) {
    strokeCurve(painter, curve);
}

}  // namespace plotter
