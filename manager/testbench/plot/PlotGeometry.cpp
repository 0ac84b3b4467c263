#include "manager/testbench/plot/PlotGeometry.h"

#include "manager/shell/common/HalfEven.h"

#include <algorithm>
#include <cmath>

namespace testbench {

namespace {

constexpr int kDecadeSteps = 9;
constexpr float kBelowEverything = -10.0f;
constexpr float kAboveEverything = 10.0f;
constexpr double kBottomDecade = -4.0;

int rounded(double value)
{
    return static_cast<int>(shell::roundHalfEven(value));
}

}  // namespace

double PlotGeometry::xTick(int k)
{
    return k < kDecadeSteps ? (k + 1) * 0.1 : k - kDecadeSteps + 1;
}

double PlotGeometry::yTick(int k)
{
    if (k >= 3 * kDecadeSteps)
        return 0.1;
    return (k % kDecadeSteps + 1) * std::pow(10.0, kBottomDecade + k / kDecadeSteps);
}

void PlotGeometry::fit(int widthTwips, int heightTwips)
{
    width_ = widthTwips - 2 * kLeft;
    height_ = rounded(heightTwips - 2.5 * kTop);
    for (int k = 0; k < kPoints; ++k)
        pointX_[static_cast<std::size_t>(k)] =
            rounded(kLeft + (width_ / 2.0) * (std::log10(xTick(k)) - std::log10(xTick(0))));
}

int PlotGeometry::gridY(int k) const
{
    return rounded((height_ / 3.0) * (std::log10(yTick(k)) - std::log10(yTick(0))));
}

// A value of a test file that is not a number lies with those at or below 0; one too large for
// the picture's numbers far above it.
int PlotGeometry::valueToY(float value) const
{
    const float lg = value > 0 ? std::min(std::log10(value), kAboveEverything) : kBelowEverything;
    return rounded((height_ / 3.0) * (lg - kBottomDecade));
}

}  // namespace testbench
