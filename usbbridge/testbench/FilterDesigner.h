#pragma once

#include <complex>
#include <vector>

namespace bridge {

// Butterworth filters by the bilinear transform with prewarping: the analogue cut-off is
// tan(pi x fc / fs), so the digital response is down 3 dB exactly at fc. Coefficients are in
// powers of z^-1 with denominator[0] = 1.
class FilterDesigner {
public:
    static constexpr int kTestOrder = 5;

    struct Coefficients {
        std::vector<double> numerator;
        std::vector<double> denominator;
    };

    // Unit gain at 0 Hz. A cut-off at or above fs / 2, a cut-off of 0 or less, or a rate of 0
    // or less gives the pass-through filter.
    static Coefficients lowPass(int order, double samplingRate, double cutOff);
    // Unit gain at fs / 2; the same pass-through cases.
    static Coefficients highPass(int order, double samplingRate, double cutOff);
    // H(z) = 1, order + 1 coefficients each.
    static Coefficients passThrough(int order);

    // a / b; a divisor too small to divide without overflow gives the largest double in both parts.
    static std::complex<double> divide(std::complex<double> a, std::complex<double> b);

private:
    enum class Kind { LowPass, HighPass };

    static Coefficients design(Kind kind, int order, double samplingRate, double cutOff);
    static std::vector<std::complex<double>> prototypePoles(int order);
    static std::vector<double> expand(const std::vector<std::complex<double>>& roots);
    static std::complex<double> evaluate(const std::vector<double>& coefficients, std::complex<double> z);
};

}  // namespace bridge
