/*
 * Feeds a sweeping plotter one batch of samples per draw and checks at which draw each cursor
 * marker signals. A marker offset is a fraction of the page, and the marker signals on the first
 * draw whose strip begins at or beyond it. The helpers build a core, push and draw one batch, and
 * collect the signals keyed by draw number, so the expected maps follow from sample arithmetic.
 * The sweep position lives in the core and carries over between runs, so later checks depend on
 * how many draws came before.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace plotter {
namespace {

// Pixels 0 to 299 span 299 steps, so 299 samples per page put one sample on each pixel and a
// marker's pixel is its offset times 299.
constexpr int32_t kSamplesForPage = 299;
constexpr int kSamplesPerCall = 16;

// One trace sweeping a 300 x 200 control, 16 samples per DrawSlot: the strips begin at
// pixels 0, 15, 31, 47, ... and the page wraps at call 19.
class Markers : public ::testing::Test {
protected:
    static std::unique_ptr<PlotterCore> sweepingCore(bool panning = false) {
        auto core = std::make_unique<PlotterCore>();
        core->setPanning(panning);
        core->AddTrace(kSamplesForPage);
        core->onDraw(QRect(0, 0, 300, 200));
        return core;
    }

    // The samples must be added before DrawSlot, which draws the strip they extend. Their value is
    // irrelevant here because markers depend only on the time position.
    static void slot(PlotterCore& core) {
        const std::vector<float> samples(kSamplesPerCall, 10.0f);
        core.AddSamples(0, samples);
        core.DrawSlot();
    }

    // call -> "index:offset" of every CursorMarker over the given number of calls.
    static std::map<int, std::vector<std::string>> firedOver(PlotterCore& core, int calls) {
        std::map<int, std::vector<std::string>> fired;
        int call = 0;
        // The handler captures the locals call and fired by reference, so it must be disconnected
        // before they go out of scope; the tests go on drawing the same core afterwards. The count
        // restarts at 1 on each run although the sweep goes on.
        const QMetaObject::Connection connection = QObject::connect(
            &core, &PlotterCore::CursorMarker, [&](int16_t index, float offset) {
                fired[call].push_back(std::to_string(index) + ":" + QString::number(offset).toStdString());
            });
        for (call = 1; call <= calls; ++call) {
            slot(core);
        }
        QObject::disconnect(connection);
        return fired;
    }

    static void addFiveMarkers(PlotterCore& core) {
        for (int m = 0; m < 5; ++m) {
            core.AddCursorMarker(static_cast<float>(m) / 5.0f);
        }
    }
};

// Offset 0.2 lies at pixel 59.8: call 4 begins at 47 and call 5 at 63, so it fires at call 5.
// Offset 0.8 lies at 239.2, just past the 239 where call 16 begins, so it waits for call 17.
// Eighteen calls use 288 samples and the nineteenth passes 299, which brings marker 0 round again.
const std::map<int, std::vector<std::string>> kFivePerPage = {
    {1, {"0:0"}}, {5, {"1:0.2"}}, {9, {"2:0.4"}}, {13, {"3:0.6"}}, {17, {"4:0.8"}}, {19, {"0:0"}},
};

TEST_F(Markers, FiveMarkersFireOnceEachPerSweep) {
    const auto core = sweepingCore();
    addFiveMarkers(*core);
    EXPECT_EQ(firedOver(*core, 19), kFivePerPage);
}

TEST_F(Markers, AddRefusesAnExactDuplicateAndRemoveKeepsTheSweepPosition) {
    const auto core = sweepingCore();
    const PlotterDispatch dispatch(*core);
    // The return value is the new number of markers, or -1 for a refused one, whereas the signal
    // carries an index counted from 0.
    EXPECT_EQ(dispatch.invoke("AddCursorMarker", PlotterDispatch::Invoke::Call, {0.2f}).toInt(), 1);
    EXPECT_EQ(core->AddCursorMarker(0.2f), -1);
    EXPECT_EQ(core->AddCursorMarker(0.2000001f), 2) << "compared exactly";
    firedOver(*core, 5);
    const float last = core->lastMarkerOffset();
    EXPECT_GT(last, 0.2f);
    EXPECT_EQ(dispatch.invoke("RemoveCursorMarkers", PlotterDispatch::Invoke::Call).toInt(), 0);
    EXPECT_TRUE(core->cursorMarkers().empty());
    EXPECT_EQ(core->lastMarkerOffset(), last);
    EXPECT_EQ(core->AddCursorMarker(0.2f), 1);
    EXPECT_TRUE(firedOver(*core, 3).empty()) << "behind the sweep until it wraps";
}

TEST_F(Markers, OnlyTheFirstOfTwoPassedInOneCallFires) {
    const auto core = sweepingCore();
    core->AddCursorMarker(0.30f);  // pixel 89.7
    core->AddCursorMarker(0.31f);  // pixel 92.7; the call that passes both begins at pixel 95
    EXPECT_EQ(firedOver(*core, 18), (std::map<int, std::vector<std::string>>{{7, {"0:0.3"}}}));
}

TEST_F(Markers, OffsetsOutsideThePageAndPanningNeverFire) {
    const auto outside = sweepingCore();
    outside->AddCursorMarker(1.5f);
    outside->AddCursorMarker(-0.1f);
    // Forty calls feed 640 samples, more than two pages of 299, so wrapping does not bring these
    // offsets into reach either.
    EXPECT_TRUE(firedOver(*outside, 40).empty());
    const auto panning = sweepingCore(true);
    addFiveMarkers(*panning);
    EXPECT_TRUE(firedOver(*panning, 40).empty());
}

TEST_F(Markers, TwoControlsFireIndependently) {
    const auto first = sweepingCore();
    const auto second = sweepingCore();
    addFiveMarkers(*first);
    addFiveMarkers(*second);
    firedOver(*first, 6);
    EXPECT_EQ(firedOver(*second, 19), kFivePerPage);
    // The first control has already made 6 calls, so call 3 of this run is its ninth, where offset
    // 0.4 fires.
    EXPECT_EQ(firedOver(*first, 4), (std::map<int, std::vector<std::string>>{{3, {"2:0.4"}}}));
}

// What a device window does on every marker: it rebuilds the markers and the time labels.
TEST_F(Markers, AHandlerThatRebuildsMarkersAndLabelsLetsTheSlotFinish) {
    const auto plain = sweepingCore();
    addFiveMarkers(*plain);
    const auto rebuilt = sweepingCore();
    addFiveMarkers(*rebuilt);
    QObject::connect(rebuilt.get(), &PlotterCore::CursorMarker, [&](int16_t index, float) {
        PlotterCore& core = *rebuilt;
        core.DeleteLabels();
        core.RemoveCursorMarkers();
        for (int m = 0; m < 5; ++m) {
            core.AddCursorMarker(static_cast<float>(m) / 5.0f);
            const int16_t label = core.AddLabel(QString::number(index));
            core.setLabelColor(label, 0xFFFFFF);
            core.setLabelFontBold(label, true);
            core.setLabelOffsetX(label, static_cast<float>(m) / 5.0f);
            core.setLabelOffsetY(label, 0.0f);
            core.setLabelVisible(label, true);
        }
    });
    int call = 0;
    std::vector<std::pair<int, int16_t>> fired;
    // Qt runs direct connections in the order they were made, so this recorder sees each marker
    // after the rebuild above has replaced the list.
    QObject::connect(rebuilt.get(), &PlotterCore::CursorMarker,
                     [&](int16_t index, float) { fired.emplace_back(call, index); });
    for (call = 1; call <= 19; ++call) {
        slot(*plain);
        slot(*rebuilt);
        ASSERT_EQ(rebuilt->dirtyRects(), plain->dirtyRects()) << call;
    }
    // The fresh marker at 0 is not behind the sweep that just fired at 0, so it fires once more;
    // the others behind the sweep wait for the wrap.
    const std::vector<std::pair<int, int16_t>> expected = {{1, 0}, {2, 0},  {5, 1}, {9, 2},
                                                           {13, 3}, {17, 4}, {19, 0}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(rebuilt->NumLabels(), 5);
}

}  // namespace
}  // namespace plotter
