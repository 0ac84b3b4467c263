#pragma once

#include "platform/variant/SafeArray.h"

#include <cstdint>
#include <vector>

namespace plotter {

// The samples of a caller's array of floats or doubles, read as floats. Element (r, c) of a
// two-dimensional array lies at c x rows + r; doubles become the nearest float.
class SampleMatrix {
public:
    // The array must be whole (SafeArray::isWhole) and hold R4 or R8 elements.
    explicit SampleMatrix(const platform::SafeArray& array);

    static bool holdsReals(const platform::SafeArray& array);
    static float nearestFloat(double value);

    // Element count of the first dimension, and of the second (1 for a one-dimensional array).
    int64_t rows() const;
    int64_t cols() const;
    // Elements (r, 0) .. (r, cols - 1).
    std::vector<float> row(int64_t r) const;
    // Every element in storage order.
    std::vector<float> all() const;

private:
    float at(int64_t linear) const;

    const platform::SafeArray& array_;
};

}  // namespace plotter
