// The bench's start: the result buffers handed to the bridge, the point table, a step's arming.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/TestStepFrame.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <set>

namespace benchtest {
namespace {

using BenchStartTest = BenchFixture;

// The calls counted here were recorded while the fixture was built: 7 for the slots and 16 for the
// test records. Each slot holds three tables, so the set must reach 7 * 3 + 16 = 37 addresses; two
// buffers sharing an array would make it smaller.
TEST_F(BenchStartTest, HandsEachBufferToTheBridgeOnceWithDistinctArrays)
{
    const QStringList calls = bridgeCalls({QStringLiteral("setHandleBufferVppDevStd"), QStringLiteral("setHandleBufferDatiTest")});
    ASSERT_EQ(calls.size(), 7 + 16);
    std::set<const void*> arrays;
    for (std::int16_t c = 0; c < 7; ++c) {
        ASSERT_TRUE(bridge().vppDevStdBuffers.count(c));
        for (void* table : bridge().vppDevStdBuffers.at(c))
            arrays.insert(table);
    }
    for (std::int16_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(bridge().testRecords.count(i));
        arrays.insert(bridge().testRecords.at(i));
    }
    EXPECT_EQ(arrays.size(), 21u + 16u);
    const auto* vpp = static_cast<const float*>(bridge().vppDevStdBuffers.at(0)[0]);
    const auto* deviation = static_cast<const float*>(bridge().vppDevStdBuffers.at(0)[1]);
    // Distinct addresses could still overlap, so the distance is checked too: 25 floats from the
    // first table of a slot to the second, and 1281 between two records, whichever comes first.
    EXPECT_GE(deviation - vpp, 25);
    const auto* first = static_cast<const float*>(bridge().testRecords.at(0));
    const auto* second = static_cast<const float*>(bridge().testRecords.at(1));
    EXPECT_GE(std::abs(second - first), 1281);
}

// The bridge holds raw addresses, so clearing must write zeros into the same arrays and never
// replace them. The copy taken first holds the addresses, and the values are read and written
// through them.
TEST_F(BenchStartTest, ClearingKeepsTheAddressesAndZeroesTheResults)
{
    const auto before = bridge().vppDevStdBuffers;
    for (std::int16_t c = 0; c < 7; ++c) {
        for (void* table : before.at(c)) {
            auto* values = static_cast<float*>(table);
            std::fill_n(values, 25, 1.5f);
        }
    }
    // click() does nothing on a disabled button, and no generator is opened here to start from.
    // The two clicks tick and untick the box, so a full test's start and end must also leave the
    // addresses and the tail entries alone.
    form().checkFullTest().setEnabled(true);
    form().checkFullTest().click();
    form().checkFullTest().click();
    bench_.clearTestResults();
    for (std::int16_t c = 0; c < 7; ++c) {
        for (void* table : before.at(c)) {
            const auto* values = static_cast<const float*>(table);
            for (int p = 0; p < 19; ++p)
                EXPECT_EQ(values[p], 0.0f) << "slot " << c << " point " << p;
            EXPECT_EQ(values[19], 1.5f) << "entries past the last point are the bridge's";
        }
    }
    EXPECT_EQ(bridge().vppDevStdBuffers, before);
}

struct PointCase {
    int point;
    float amplitude;
    float offset;
};

class PointTableTest : public BenchFixture, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointTableTest, CarriesItsAmplitudeAndOffset)
{
    const testbench::TestPoint& point = bench_.points().at(GetParam().point);
    EXPECT_EQ(point.amplitude, GetParam().amplitude);
    EXPECT_EQ(point.offset, GetParam().offset);
}

// Point 18 is the last of the 19 points, indexes 0 to 18.
INSTANTIATE_TEST_SUITE_P(SlowPoints, PointTableTest,
    ::testing::Values(PointCase{0, 8, 4}, PointCase{1, 8, 4}, PointCase{2, 4, 4}, PointCase{3, 4, 4},
        PointCase{4, 2, 2}, PointCase{18, 1, 1}));

// What one point must send to the bridge. The call text is compared letter by letter with the
// recorded one, so it also fixes the order of the arguments.
struct StepCase {
    int point;
    const char* defaultDuration;
    float frequency;
    float cutOff;
    std::int32_t samples;
    float gainStep;
    std::int32_t seconds;
    const char* secondValue;
    const char* call;
};

class PrepareStepTest : public BenchFixture, public ::testing::WithParamInterface<StepCase> {
protected:
    // Choosing the point also sets its default duration, which is checked before the records are
    // emptied. The bridge's testSteps are not emptied: expectArmed wants exactly one, so neither
    // the start nor the selection may arm a step.
    void selectPoint()
    {
        form().step().comboFreq().setCurrentIndex(GetParam().point);
        ASSERT_EQ(form().step().comboDurate().currentText(), QString::fromLatin1(GetParam().defaultDuration));
        window(0).memberCalls.clear();
        bridge().calls.clear();
    }

    void expectArmed()
    {
        const StepCase& c = GetParam();
        // The lists are compared whole and in order: the view is disabled before the step is set,
        // once each, and window 0 gets no other recorded call than setSecondValue.
        EXPECT_EQ(bridgeCalls({QStringLiteral("setEnabledView"), QStringLiteral("setTest")}),
            QStringList({QStringLiteral("setEnabledView(0)"), QString::fromLatin1(c.call)}));
        EXPECT_EQ(window(0).memberCalls, QStringList{QStringLiteral("setSecondValue(0,%1)").arg(c.secondValue)});
        ASSERT_EQ(bridge().testSteps.size(), 1u);
        const shelltest::RecordingBridge::TestStep& step = bridge().testSteps.front();
        EXPECT_EQ(step.index, c.point);
        EXPECT_EQ(step.frequency, c.frequency);
        EXPECT_EQ(step.cutOff, c.cutOff);
        EXPECT_EQ(step.n, c.samples);
        EXPECT_EQ(step.gain, c.gainStep);
        EXPECT_EQ(step.period, c.seconds);
        EXPECT_NE(step.stabilisation, 0);
        EXPECT_EQ(form().step().numMean().text(), QStringLiteral("N° of mean: 0     [00.00.00]"));
    }
};

TEST_P(PrepareStepTest, ArmsTheBridgeForThePointWithTheSelectedDuration)
{
    selectPoint();
    ASSERT_TRUE(bench_.prepareTestStep());
    expectArmed();
}

// The generator is opened first, so that an empty list of written lines means the reset sent
// nothing and not that there was no line to send on. The list is cleared after selectPoint, to
// leave out what opening and selecting wrote.
TEST_P(PrepareStepTest, ResetMeanArmsTheSameWithoutGeneratorOrTimer)
{
    openGenerator();
    selectPoint();
    line_->written.clear();
    form().step().resetMean().click();
    expectArmed();
    EXPECT_TRUE(line_->written.isEmpty());
    EXPECT_TRUE(bridgeCalls({QStringLiteral("setStartTest")}).isEmpty());
}

// The seconds follow from the duration text: 9'00'' is 9 * 60 = 540 and 1'00'' is 60. In both rows
// the cut-off is twice the frequency.
INSTANTIATE_TEST_SUITE_P(SlowestAndFastest, PrepareStepTest,
    ::testing::Values(StepCase{0, " 9'00''", 0.1f, 0.2f, 1280, 0.25f, 540, "10", "setTest(0, 0.1, 0.2, 1280, 0.25, 540, 1)"},
        StepCase{18, " 1'00''", 10.0f, 20.0f, 128, 2.0f, 60, "1", "setTest(18, 10, 20, 128, 2, 60, 1)"}));

// The first duration in the list is 30 seconds, unlike the defaults of points 0 and 18, which are
// 540 and 60.
TEST_F(BenchStartTest, TheSelectedDurationGoesToTheBridge)
{
    form().step().comboDurate().setCurrentIndex(0);
    ASSERT_TRUE(bench_.prepareTestStep());
    ASSERT_EQ(bridge().testSteps.size(), 1u);
    EXPECT_EQ(bridge().testSteps.front().period, 30);
}

}  // namespace
}  // namespace benchtest
