#include "manager/shell/common/HalfEven.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct HalfCase {
    double value;
    double expected;
};

// Halves go to the even neighbour; everything else to the nearest.
const HalfCase kHalfCases[] = {
    {0.5, 0}, {1.5, 2}, {2.5, 2}, {29.5, 30}, {30.5, 30}, {-0.5, -0.0}, {-1.5, -2}, {-2.5, -2},
    {59.0, 59}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {1e9 + 0.5, 1e9},
};

TEST(HalfEvenTest, RoundsHalvesToTheEvenNeighbour)
{
    for (const HalfCase& c : kHalfCases) {
        const double rounded = shell::roundHalfEven(c.value);
        EXPECT_EQ(rounded, c.expected) << c.value;
        EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << c.value;
    }
}

}  // namespace
