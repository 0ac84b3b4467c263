/*
 * Checks the filter designer from the outside, by the response and stability of the filters it
 * returns and, for two low-pass cases, by coefficients worked out independently. `response`
 * evaluates a filter at one frequency, and `rootsInsideUnitCircle` tells whether its denominator
 * is stable. Invalid band limits and divisions that overflow have exact expected results, so those
 * are compared without a tolerance.
 */
#include "usbbridge/testbench/FilterDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using bridge::FilterDesigner;
using Coefficients = FilterDesigner::Coefficients;

// Evaluates numerator over denominator at z^-1 = e^(-j 2 pi f / fs), with coefficients in rising
// powers of z^-1. At f = 0 that is the ratio of the coefficient sums; at half the rate z^-1 is -1
// and the signs alternate. The denominator must have at least as many coefficients as the
// numerator.
std::complex<double> response(const Coefficients& filter, double frequency, double samplingRate)
{
    const std::complex<double> inverse = std::polar(1.0, -2 * std::numbers::pi * frequency / samplingRate);
    std::complex<double> numerator = 0;
    std::complex<double> denominator = 0;
    std::complex<double> power = 1;
    for (std::size_t k = 0; k < filter.numerator.size(); ++k, power *= inverse) {
        numerator += filter.numerator[k] * power;
        denominator += filter.denominator[k] * power;
    }
    return numerator / denominator;
}

// Schur-Cohn step-down: every root of the polynomial lies inside the unit circle exactly when
// every reflection coefficient has a magnitude below 1.
bool rootsInsideUnitCircle(std::vector<double> a)
{
    // Each round lowers the degree by one and keeps the leading coefficient, which must not be
    // zero. For {1, 0.5}, k is 0.5 and the rest is (1 - 0.25) / 0.75 = 1, so the loop ends and the
    // root counts as inside.
    while (a.size() > 1) {
        const double k = a.back() / a.front();
        // Leaving here also keeps 1 - k * k, the divisor below, above zero.
        if (std::abs(k) >= 1)
            return false;
        std::vector<double> lower(a.size() - 1);
        for (std::size_t i = 0; i < lower.size(); ++i)
            lower[i] = (a[i] - k * a[a.size() - 1 - i]) / (1 - k * k);
        a = lower;
    }
    return true;
}

TEST(FilterDesignerTest, LowPassMatchesIndependentlyComputedButterworthCoefficients)
{
    // The analogue order-5 Butterworth polynomial with s = (1 - z^-1) / (w (1 + z^-1)) substituted
    // and expanded, w = tan(pi fc / fs).
    struct Case {
        double fs;
        double fc;
        std::vector<double> numerator;
        std::vector<double> denominator;
    };
    // In the second case the cut-off is a quarter of the rate, so w = tan(pi / 4) = 1 and the odd
    // denominator terms vanish. In both cases the coefficient sums of numerator and denominator
    // agree, which is the unit gain at zero.
    const Case cases[] = {
        {128, 10,
         {0.000441184838778154, 0.00220592419389077, 0.00441184838778154, 0.00441184838778154, 0.00220592419389077,
          0.000441184838778154},
         {1, -3.41583141508972, 4.8475141149019, -3.53532731471136, 1.31792816225328, -0.200165632513189}},
        {128, 32,
         {0.052786404500042, 0.26393202250021, 0.52786404500042, 0.52786404500042, 0.26393202250021, 0.052786404500042},
         {1, 0, 0.633436854000505, 0, 0.0557280900008412, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fc);
        const Coefficients filter = FilterDesigner::lowPass(5, c.fs, c.fc);
        // Fatal, because the loop below indexes six coefficients, one more than the order.
        ASSERT_EQ(filter.numerator.size(), 6u);
        ASSERT_EQ(filter.denominator.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(filter.numerator[k], c.numerator[k], 1e-12);
            EXPECT_NEAR(filter.denominator[k], c.denominator[k], 1e-12);
        }
    }
}

TEST(FilterDesignerTest, LowPassHasUnitGainAtZeroAndHalfPowerExactlyAtTheCutOff)
{
    struct Case {
        double fs;
        double fc;
    };
    // Includes a cut-off close to half the rate (60 of 64 Hz) and a very low one (5 of 128 Hz),
    // where the poles come near the unit circle.
    const Case cases[] = {{128, 10}, {128, 60}, {256, 5}, {512, 200}};
    const double binomial[] = {1, 5, 10, 10, 5, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, cut-off " << c.fc);
        const Coefficients filter = FilterDesigner::lowPass(5, c.fs, c.fc);
        EXPECT_NEAR(std::abs(response(filter, 0, c.fs)), 1, 1e-9);
        // Exact only if the cut-off is pre-warped with the tangent; a plain bilinear transform
        // would shift the half-power point, most of all at 60 Hz.
        EXPECT_NEAR(std::abs(response(filter, c.fc, c.fs)), std::sqrt(0.5), 1e-6);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(filter.numerator[k] / filter.numerator[0], binomial[k], 1e-9);
        EXPECT_TRUE(rootsInsideUnitCircle(filter.denominator));
    }
}

TEST(FilterDesignerTest, CutOffsOutsideTheBandGiveThePassThroughFilter)
{
    struct Case {
        double fs;
        double fc;
    };
    // The first case lies exactly on the limit: half of 128 is 64, which is already outside. The
    // others are above it or have a zero or negative rate or cut-off.
    const Case cases[] = {{128, 64}, {128, 200}, {0, 10}, {-5, 10}, {128, 0}, {128, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, cut-off " << c.fc);
        const Coefficients filter = FilterDesigner::lowPass(5, c.fs, c.fc);
        // The pass-through filter keeps the six-coefficient length of order 5, so code that
        // indexes by order works with it unchanged.
        EXPECT_EQ(filter.numerator, (std::vector<double>{1, 0, 0, 0, 0, 0}));
        EXPECT_EQ(filter.denominator, (std::vector<double>{1, 0, 0, 0, 0, 0}));
    }
}

TEST(FilterDesignerTest, HighPassPassesHalfTheRateAndBlocksZero)
{
    // Odd and even orders are both covered, since an even order has no real pole of its own.
    for (const int order : {1, 2, 5}) {
        SCOPED_TRACE(order);
        const Coefficients filter = FilterDesigner::highPass(order, 128, 20);
        EXPECT_NEAR(std::abs(response(filter, 64, 128)), 1, 1e-9);
        // At frequency zero the numerator is the plain sum of its coefficients, which must cancel.
        EXPECT_NEAR(std::abs(response(filter, 0, 128)), 0, 1e-12);
        EXPECT_NEAR(std::abs(response(filter, 20, 128)), std::sqrt(0.5), 1e-6);
        EXPECT_TRUE(rootsInsideUnitCircle(filter.denominator));
    }
}

TEST(FilterDesignerTest, DivisionByATooSmallDivisorGivesTheLargestDouble)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const std::complex<double> saturated{largest, largest};
    EXPECT_EQ(FilterDesigner::divide({1, 0}, {0, 0}), saturated);
    // The true quotient, about 1e600, exceeds the range of a double, and the square of the divisor
    // underflows to 0. Both parts must saturate instead of becoming infinite or NaN.
    EXPECT_EQ(FilterDesigner::divide({1e300, 1e300}, {1e-300, 0}), saturated);
    // An ordinary division for contrast: (1 + 2i)(3 - 4i) / 25 = (11 + 2i) / 25, that is 0.44 and
    // 0.08.
    const std::complex<double> quotient = FilterDesigner::divide({1, 2}, {3, 4});
    EXPECT_NEAR(quotient.real(), 0.44, 1e-15);
    EXPECT_NEAR(quotient.imag(), 0.08, 1e-15);
}

}  // namespace
