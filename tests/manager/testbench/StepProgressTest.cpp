// What moves while a step runs: the mean label's clock and count, and the Vpp and deviation of
// each channel of device window 0 at the step's point, from the pages its traces receive.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/StepMeans.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/TestPlot.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <numbers>
#include <vector>

namespace benchtest {
namespace {

constexpr int kTenHertz = 18;
constexpr int kOneHertzRate = 128;

// rate samples of a sine of the given amplitude and whole periods, and its offset.
std::vector<float> sinePage(float amplitude, int periods, float offset = 0)
{
    std::vector<float> page(kOneHertzRate);
    for (int i = 0; i < kOneHertzRate; ++i)
        page[static_cast<std::size_t>(i)] =
            offset + amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * periods * i / kOneHertzRate));
    return page;
}

class StepProgressTest : public BenchFixture {
protected:
    void SetUp() override
    {
        openGenerator();
        form().step().comboFreq().setCurrentIndex(kTenHertz);
        window(0).engine.rate = kOneHertzRate;
    }

    QString meanLabel() { return form().step().numMean().text(); }
    // A page of every channel of window 0, handed over in pieces as the traces get it.
    void feed(const std::vector<std::vector<float>>& channels, int piece)
    {
        ASSERT_TRUE(window(0).pageWatch);
        for (std::size_t at = 0; at < channels.front().size(); at += static_cast<std::size_t>(piece)) {
            for (std::size_t c = 0; c < channels.size(); ++c)
                window(0).pageWatch(static_cast<std::int32_t>(c), channels[c].data() + at, piece);
        }
    }
    float vpp(int slot) { return bench_.results().slot(slot).vpp[kTenHertz]; }
    float deviation(int slot) { return bench_.results().slot(slot).deviation[kTenHertz]; }
    void tick()
    {
        const QString before = meanLabel();
        timerClock_.advance(std::chrono::seconds(1));
        ASSERT_TRUE(eventually([&] { return meanLabel() != before; }));
    }
};

TEST_F(StepProgressTest, TheClockRunsOnTheMeanLabelWhileTheStepRuns)
{
    form().step().singleTest().click();
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 0     [00.00.00]"));
    for (int second = 0; second < 65; ++second)
        ASSERT_NO_FATAL_FAILURE(tick());
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 0     [00.01.05]"));
    form().step().singleTest().click();
    EXPECT_FALSE(bench_.stepProgress().isRunning());
    // A probe on the same timers shows when the three seconds have been looked at.
    bool probed = false;
    timers_.start(std::chrono::seconds(3), platform::TimerPrecision::Precise, [&probed] { probed = true; });
    timerClock_.advance(std::chrono::seconds(3));
    ASSERT_TRUE(eventually([&probed] { return probed; }));
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 0     [00.01.05]"));
    EXPECT_FALSE(window(0).pageWatch);
}

TEST_F(StepProgressTest, EveryMeanStoresEachChannelsVppAndDeviationAtThePointAndDrawsIt)
{
    form().step().singleTest().click();
    // Ten periods a second: a whole number in every page; the offset does not count.
    feed({sinePage(0.5f, 10, 3.0f), sinePage(0.01f, 10), std::vector<float>(kOneHertzRate)}, 32);
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 1     [00.00.00]"));
    // The response's peak to peak per volt peak to peak of the generator, 1 Vpp at 10 Hz.
    EXPECT_NEAR(vpp(0), 1.0f, 1e-3);
    EXPECT_NEAR(vpp(1), 0.02f, 1e-4);
    EXPECT_EQ(vpp(2), 0.0f);
    EXPECT_EQ(deviation(0), 0.0f);
    feed({sinePage(1.5f, 10), sinePage(0.01f, 10), std::vector<float>(kOneHertzRate)}, kOneHertzRate);
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 2     [00.00.00]"));
    // The mean page has an amplitude of 1; the pages' Vpp are 1 and 3.
    EXPECT_NEAR(vpp(0), 2.0f, 1e-3);
    EXPECT_NEAR(deviation(0), 1.0f, 1e-3);
    // The curve of slot 0 ends at the point's height.
    const testbench::PictureTest::LineItem& segment = form().picture().vpp(0 + 7 * (kTenHertz - 1));
    const testbench::PlotGeometry& geometry = form().plot().geometry();
    EXPECT_EQ(segment.twips.x2(), geometry.pointX(kTenHertz));
    EXPECT_EQ(segment.twips.y2(), geometry.bottom() - geometry.valueToY(vpp(0)));
    // The end of the step tells its result.
    form().step().singleTest().click();
    EXPECT_EQ(logItems().last(), QStringLiteral("Result: 2 means, Vpp 2 0.02 0."));
    EXPECT_EQ(programLogLines(QStringLiteral("Test bench: End test:")),
        QStringList{QStringLiteral("Test bench: End test:10 Hz. Result: 2 means, Vpp 2 0.02 0. Stopped by the operator.")});
}

TEST_F(StepProgressTest, AChannelBehindHoldsTheMeanBack)
{
    form().step().singleTest().click();
    const std::vector<float> page = sinePage(0.5f, 10);
    window(0).pageWatch(0, page.data(), kOneHertzRate);
    window(0).pageWatch(1, page.data(), kOneHertzRate);
    EXPECT_EQ(vpp(0), 0.0f);
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 0     [00.00.00]"));
    window(0).pageWatch(2, page.data(), kOneHertzRate);
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 1     [00.00.00]"));
}

TEST_F(StepProgressTest, ResetMeanCountsAfreshBelowOneHertzWithTenSecondPages)
{
    form().step().comboFreq().setCurrentIndex(9 - 1);
    form().step().singleTest().click();
    ASSERT_NO_FATAL_FAILURE(tick());
    // Ten pages of a second make one of ten seconds.
    const std::vector<float> second = sinePage(0.5f, 9);
    for (int s = 0; s < 9; ++s)
        feed({second, second, second}, kOneHertzRate);
    EXPECT_EQ(bench_.stepProgress().means(), 0) << "a page below 1 Hz is ten seconds";
    feed({second, second, second}, kOneHertzRate);
    EXPECT_EQ(bench_.stepProgress().means(), 1);
    form().step().resetMean().click();
    EXPECT_EQ(meanLabel(), QString::fromUtf8("N° of mean: 0     [00.00.00]"));
    EXPECT_EQ(bench_.stepProgress().means(), 0);
    EXPECT_TRUE(window(0).pageWatch);
}

TEST(StepMeansTest, NothingWithoutChannelsOrPages)
{
    testbench::StepMeans means;
    EXPECT_EQ(means.means(), 0);
    means.restart(2, 0);
    const float samples[] = {1.0f, 2.0f};
    means.add(0, samples, 2);
    means.add(5, samples, 2);
    means.add(-1, samples, 2);
    EXPECT_EQ(means.means(), 0);
    EXPECT_EQ(means.vpp(0), 0.0f);
    EXPECT_EQ(means.deviation(7), 0.0f);
}

}  // namespace
}  // namespace benchtest
