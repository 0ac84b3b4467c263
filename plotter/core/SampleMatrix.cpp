/*
 * Reads a one- or two-dimensional array of reals as float samples, by row or as a whole. Both
 * paths go through at, which narrows doubles and reads every other element type as float, so
 * holdsReals should be true for the array first.
 */
#include "plotter/core/SampleMatrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotter {

SampleMatrix::SampleMatrix(const platform::SafeArray& array) : array_(array) {}

bool SampleMatrix::holdsReals(const platform::SafeArray& array) {
    return array.elementType() == platform::SafeArray::R4 ||
           array.elementType() == platform::SafeArray::R8;
}

// Finite doubles beyond the float range become the largest float of their sign rather than
// leaving the conversion undefined.
float SampleMatrix::nearestFloat(double value) {
    // NaN and the infinities convert to float as they are; clamping is only for finite values, so
    // 1e300 becomes about 3.4e38.
    if (!std::isfinite(value)) {
        return static_cast<float>(value);
    }
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

int64_t SampleMatrix::rows() const {
    const auto& dimensions = array_.dimensions();
    return dimensions.empty() ? 0 : dimensions[0].count;
}

int64_t SampleMatrix::cols() const {
    const auto& dimensions = array_.dimensions();
    // A one-dimensional array counts as a single column.
    return dimensions.size() < 2 ? 1 : dimensions[1].count;
}

std::vector<float> SampleMatrix::row(int64_t r) const {
    const int64_t rowCount = rows();
    std::vector<float> samples(static_cast<size_t>(cols()));
    for (size_t c = 0; c < samples.size(); ++c) {
        // The first dimension varies fastest: with 3 rows and 2 columns, row 1 takes linear
        // elements 1 and 4. The caller keeps r from 0 to rows() - 1.
        samples[c] = at(static_cast<int64_t>(c) * rowCount + r);
    }
    return samples;
}

std::vector<float> SampleMatrix::all() const {
    // An element count that is not available gives an empty result.
    std::vector<float> samples(static_cast<size_t>(array_.elementCount().value_or(0)));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = at(static_cast<int64_t>(i));
    }
    return samples;
}

float SampleMatrix::at(int64_t linear) const {
    if (array_.elementType() == platform::SafeArray::R8) {
        return nearestFloat(array_.at<double>(linear));
    }
    return array_.at<float>(linear);
}

}  // namespace plotter
