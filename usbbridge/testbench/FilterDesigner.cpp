/*
 * Turns an order, a sampling rate and a cut-off into the two coefficient sets of a digital filter.
 * Low-pass and high-pass share one path: the poles of an analogue prototype are moved to the
 * warped cut-off, mapped into the z plane and expanded into polynomials, then the numerator is
 * scaled to unit gain. No state is kept between calls. Input that cannot be designed yields the
 * pass-through filter, so callers have no separate error path.
 */
#include "usbbridge/testbench/FilterDesigner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bridge {

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// NaN fails these comparisons too and is refused. The limit is strict because the warping tangent
// has its pole at half the rate: a rate of 1000 accepts cut-offs below 500.
bool designable(double samplingRate, double cutOff)
{
    return samplingRate > 0 && cutOff > 0 && cutOff < samplingRate / 2;
}

}  // namespace

FilterDesigner::Coefficients FilterDesigner::lowPass(int order, double samplingRate, double cutOff)
{
    return design(Kind::LowPass, order, samplingRate, cutOff);
}

FilterDesigner::Coefficients FilterDesigner::highPass(int order, double samplingRate, double cutOff)
{
    return design(Kind::HighPass, order, samplingRate, cutOff);
}

FilterDesigner::Coefficients FilterDesigner::passThrough(int order)
{
    const auto size = static_cast<std::size_t>(order + 1);
    Coefficients filter{std::vector<double>(size), std::vector<double>(size)};
    filter.numerator.front() = 1;
    filter.denominator.front() = 1;
    return filter;
}

std::complex<double> FilterDesigner::divide(std::complex<double> a, std::complex<double> b)
{
    const double divisor = std::abs(b);
    if (divisor == 0 || divisor < std::abs(a) / kLargest)
        return {kLargest, kLargest};
    return a / b;
}

FilterDesigner::Coefficients FilterDesigner::design(Kind kind, int order, double samplingRate, double cutOff)
{
    // A negative order is raised to 0, so that the pass-through vectors have the one element
    // front() needs.
    if (order < 1 || !designable(samplingRate, cutOff))
        return passThrough(std::max(order, 0));
    const double warped = std::tan(std::numbers::pi * cutOff / samplingRate);
    const std::complex<double> one{1, 0};
    std::vector<std::complex<double>> poles;
    for (const std::complex<double> p : prototypePoles(order)) {
        const std::complex<double> analogue = kind == Kind::LowPass ? warped * p : divide(warped, p);
        // z = (1 + s) / (1 - s) takes the left half plane inside the unit circle, which keeps the
        // filter stable: s = -0.5 gives 1/3.
        poles.push_back(divide(one + analogue, one - analogue));
    }
    // Low-pass zeros at z = -1 (fs / 2), high-pass zeros at z = 1 (0 Hz).
    const std::complex<double> zero{kind == Kind::LowPass ? -1.0 : 1.0, 0};
    Coefficients filter{expand(std::vector(static_cast<std::size_t>(order), zero)), expand(poles)};
    // Unit gain where the filter passes: z = 1 for the low-pass, z = -1 for the high-pass.
    const std::complex<double> passZ = -zero;
    const std::complex<double> gain = divide(evaluate(filter.numerator, passZ), evaluate(filter.denominator, passZ));
    const std::complex<double> scale = divide(one, gain);
    // Scaling the numerator alone keeps denominator[0] at 1. For a first-order low-pass with
    // warped = 1 the gain at z = 1 is 2, so {1, 1} becomes {0.5, 0.5}.
    for (double& b : filter.numerator)
        b *= scale.real();
    return filter;
}

std::vector<std::complex<double>> FilterDesigner::prototypePoles(int order)
{
    // (N + 1) / 2 poles on the left half of the unit circle, each complex one with its conjugate.
    std::vector<std::complex<double>> poles;
    // Order 5 takes 0, 36 and 72 degrees, which gives 1 + 2 + 2 poles; order 4 takes 22.5 and 67.5
    // degrees.
    double angle = order % 2 == 1 ? 0.0 : std::numbers::pi / (2 * order);
    for (int k = 0; k < (order + 1) / 2; ++k, angle += std::numbers::pi / order) {
        const std::complex<double> pole{-std::cos(angle), std::sin(angle)};
        poles.push_back(pole);
        const bool realPole = order % 2 == 1 && k == 0;
        if (!realPole)
            poles.push_back(std::conj(pole));
    }
    return poles;
}

std::vector<double> FilterDesigner::expand(const std::vector<std::complex<double>>& roots)
{
    // prod (1 - r z^-1), built one root at a time; conjugate pairs leave real coefficients.
    std::vector<std::complex<double>> product{1.0};
    for (const std::complex<double> root : roots) {
        product.push_back(0.0);
        // Runs downwards so that product[i - 1] still holds its old value: {1, -3} with root 2
        // becomes {1, -5, 6}.
        for (std::size_t i = product.size() - 1; i > 0; --i)
            product[i] -= root * product[i - 1];
    }
    std::vector<double> coefficients;
    for (const std::complex<double> c : product)
        coefficients.push_back(c.real());
    return coefficients;
}

std::complex<double> FilterDesigner::evaluate(const std::vector<double>& coefficients, std::complex<double> z)
{
    // Sum of c_k z^-k by Horner's rule in z^-1.
    const std::complex<double> inverse = divide(1.0, z);
    std::complex<double> sum = 0;
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c)
        sum = sum * inverse + *c;
    return sum;
}

}  // namespace bridge
