#pragma once

#include "plotter/objects/traces/TraceDrawer.h"

namespace plotter {

// The trace as one polyline through its slots.
class DrawerLine : public TraceDrawer {
public:
    using TraceDrawer::TraceDrawer;

protected:
    void paintCurve(QPainter& painter, const Pass& pass, Curve curve) override;
};

}  // namespace plotter
