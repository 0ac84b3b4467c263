#pragma once

#include <QString>

#include <array>

namespace testbench {

// One test point: what the generator, the bridge and the plot are given for it.
struct TestPoint {
    float frequency = 0;
    QString caption;
    float amplitude = 0;
    float offset = 0;
    int defaultDuration = 0;
    float viewGain = 0;
    // The reference Vpp, already scaled for the plot.
    float reference = 0;
};

// The 19 test points from 0.1 Hz to 10 Hz, in the order of the frequency list.
class TestPointTable {
public:
    static constexpr int kPoints = 19;
    static constexpr int kLastPoint = kPoints - 1;

    TestPointTable();

    const TestPoint& at(int point) const { return points_.at(static_cast<std::size_t>(point)); }
    // The reference column back at its stored values.
    void resetReference();

private:
    std::array<TestPoint, kPoints> points_;
};

}  // namespace testbench
