/*
 * Builds the test points from a constant table. The constructor copies each row, derives the
 * offset from the amplitude and lets resetReference() scale the reference; row i becomes point i,
 * so the order of the rows is the numbering of the points.
 */
#include "manager/testbench/TestPointTable.h"

namespace testbench {

namespace {

struct PointRow {
    float frequency;
    const char* caption;
    float amplitude;
    int defaultDuration;
    float viewGain;
    float referenceRaw;
};

// Inserting a row at the front would also shift which points get the half offset, as that is
// chosen by index.
constexpr std::array<PointRow, TestPointTable::kPoints> kRows{{
    {0.1f, "0.1 Hz", 8, 7, 50000, 33022},
    {0.2f, "0.2 Hz", 8, 6, 20000, 33022},
    {0.3f, "0.3 Hz", 4, 6, 10000, 33020},
    {0.4f, "0.4 Hz", 4, 6, 5000, 33013},
    {0.5f, "0.5 Hz", 2, 5, 5000, 33017},
    {0.6f, "0.6 Hz", 2, 5, 2000, 33034},
    {0.7f, "0.7 Hz", 2, 5, 2000, 33025},
    {0.8f, "0.8 Hz", 2, 5, 2000, 32984},
    {0.9f, "0.9 Hz", 2, 5, 1000, 32967},
    {1, "  1 Hz", 1, 3, 1000, 33040},
    {2, "  2 Hz", 1, 3, 200, 33015},
    {3, "  3 Hz", 1, 3, 50, 33923},
    {4, "  4 Hz", 1, 2, 20, 33967},
    {5, "  5 Hz", 1, 2, 20, 34164},
    {6, "  6 Hz", 1, 2, 10, 33006},
    {7, "  7 Hz", 1, 1, 10, 34759},
    {8, "  8 Hz", 1, 1, 10, 36551},
    {9, "  9 Hz", 1, 1, 10, 37203},
    {10, " 10 Hz", 1, 1, 10, 30539},
}};

// The two slowest points swing around half their amplitude; the others are offset by a whole
// amplitude, which the generator's test fixture expects.
constexpr int kHalfOffsetPoints = 2;
// Divides the raw reference: 33022 becomes 0.0033022.
constexpr float kReferenceScale = 10000000.0f;

}  // namespace

TestPointTable::TestPointTable()
{
    for (int i = 0; i < kPoints; ++i) {
        const PointRow& row = kRows[static_cast<std::size_t>(i)];
        TestPoint& point = points_[static_cast<std::size_t>(i)];
        point.frequency = row.frequency;
        point.caption = QString::fromLatin1(row.caption);
        point.amplitude = row.amplitude;
        // Point 0 with amplitude 8 gets offset 4, half of it; point 2 with amplitude 4 gets offset
        // 4, the whole.
        point.offset = i < kHalfOffsetPoints ? row.amplitude / 2 : row.amplitude;
        point.defaultDuration = row.defaultDuration;
        point.viewGain = row.viewGain;
    }
    resetReference();
}

// Computed from the table and not from the current value, so repeated calls do not scale twice.
void TestPointTable::resetReference()
{
    for (std::size_t i = 0; i < points_.size(); ++i)
        points_[i].reference = kRows[i].referenceRaw / kReferenceScale;
}

}  // namespace testbench
