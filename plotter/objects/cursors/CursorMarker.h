#pragma once

namespace plotter {

// An invisible position on the time axis; the sweep fires an event when it passes it.
struct CursorMarker {
    float offset = 0.0f;
    bool fired = false;
};

}  // namespace plotter
