#pragma once

#include "plotter/objects/traces/TraceDrawer.h"

namespace plotter {

// The trace as one polyline through its slots: the drawer's stroke alone, no area.
class DrawerLine : public TraceDrawer {
public:
    using TraceDrawer::TraceDrawer;
};

}  // namespace plotter
