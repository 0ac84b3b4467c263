#pragma once

#include "plotter/raster/RasterOps.h"

#include <cmath>
#include <cstdint>

namespace plotter {

// Sample value to amplitude pixel: nearest(baseline - v x gain), clamped to 16 bits. For finite
// samples and gain it never decreases or never increases with v, so the pixels of a set of
// samples lie between the pixels of its smallest and largest value.
struct AmplitudeMap {
    double baselinePixel = 0.0;
    float pixelGain = 1.0f;

    int32_t operator()(float value) const {
        return raster::toPixel(baselinePixel - double{value} * double{pixelGain});
    }
    bool isMonotonic() const { return std::isfinite(baselinePixel) && std::isfinite(pixelGain); }
    bool operator==(const AmplitudeMap&) const = default;
};

}  // namespace plotter
