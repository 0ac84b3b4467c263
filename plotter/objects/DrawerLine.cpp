#include "plotter/objects/DrawerLine.h"

#include <QPainter>

namespace plotter {

void DrawerLine::draw(QImage& dc, const Pass& pass) {
    if (!computeAmplitudes(pass) || !pass.paint) {
        return;
    }
    QPainter painter(&dc);
    preparePainter(painter, pass);
    strokeCurve(painter, pass.first, pass.last);
}

}  // namespace plotter
