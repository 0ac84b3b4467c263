#pragma once

#include "plotter/objects/traces/TraceDrawer.h"

namespace plotter {

// The area between the curve and the baseline filled on both sides, the curve on top.
class DrawerFill : public TraceDrawer {
public:
    using TraceDrawer::TraceDrawer;

protected:
    bool fillsArea() const override;
    void fillArea(QPainter& painter, const Pass& pass, Curve curve) override;
};

}  // namespace plotter
