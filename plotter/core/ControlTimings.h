#pragma once

#include "plotter/core/Stopwatch.h"

namespace plotter {

// The stopwatches behind TimeDrawing and TimeDataWriting and their last readings.
struct ControlTimings {
    Stopwatch drawTimer;
    Stopwatch dataTimer;
    float timeDrawing = 0.0f;
    float timeDataWriting = 0.0f;
};

}  // namespace plotter
