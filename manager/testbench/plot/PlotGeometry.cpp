#include "manager/testbench/plot/PlotGeometry.h"

#include "manager/shell/common/HalfEven.h"

#include <algorithm>
#include <cmath>

namespace testbench {

namespace {

constexpr int kHeightsBelowForNothing = 2;
constexpr float kAboveEverything = 10.0f;
// A power of ten that single precision holds a hair off still counts as that power.
constexpr double kPowerSlack = 1e-6;

int rounded(double value)
{
    return static_cast<int>(shell::roundHalfEven(value));
}

}  // namespace

double PlotGeometry::xTick(int k)
{
    return k < kDecadeSteps ? (k + 1) * 0.1 : k - kDecadeSteps + 1;
}

PlotGeometry::Decades PlotGeometry::decadesFor(std::span<const float> values)
{
    Decades decades;
    for (const float value : values) {
        if (!(value > 0) || !std::isfinite(value))
            continue;
        const double lg = std::log10(static_cast<double>(value));
        decades.bottom = std::min(decades.bottom, static_cast<int>(std::floor(lg + kPowerSlack)));
        decades.top = std::max(decades.top, static_cast<int>(std::ceil(lg - kPowerSlack)));
    }
    decades.bottom = std::max(decades.bottom, kLowestBottom);
    decades.top = std::min(decades.top, kHighestTop);
    return decades;
}

double PlotGeometry::yTick(int k) const
{
    if (k >= yTicks() - 1)
        return std::pow(10.0, decades_.top);
    return (k % kDecadeSteps + 1) * std::pow(10.0, decades_.bottom + k / kDecadeSteps);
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
    return rounded(decadeHeight() * (std::log10(yTick(k)) - decades_.bottom));
}

// A value of a test file that is not a number lies with those at or below 0; one too large for
// the picture's numbers far above it.
int PlotGeometry::valueToY(float value) const
{
    if (!(value > 0))
        return -kHeightsBelowForNothing * height_;
    return rounded(decadeHeight() * (std::min(std::log10(value), kAboveEverything) - decades_.bottom));
}

}  // namespace testbench
