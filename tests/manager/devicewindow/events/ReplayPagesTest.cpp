#include "tests/manager/devicewindow/support/FileReplayFixture.h"

#include "iozelvark/channels/ChannelModel.h"
#include "manager/shell/common/CommonFunctions.h"
#include "plotter/objects/traces/Trace.h"

#include <QScrollBar>

namespace devicewindowtest {
namespace {

constexpr int kMarkers = 5;

// What a replayed page shows: its time labels, its position read-outs and every channel.
class ReplayPagesTest : public FileReplayFixture {
protected:
    explicit ReplayPagesTest(Recording recording = {}) : FileReplayFixture(recording) {}

    QString caption(const char* key) const { return form_.tools().tool(QString::fromLatin1(key)).caption(); }
    // The labels of the five markers, and their shadows, hold the times of the page from start.
    void expectMarkerTimes(double start) const
    {
        const devicewindow::WindowEnginePort& engine = form_.engine();
        const devicewindow::TimeMarkers& markers = form_.markers();
        const plotter::PlotterCore& plotter = form_.plotter();
        for (std::size_t m = 0; m < kMarkers; ++m) {
            const QString time = engine.getTimeFromStart(engine.lostTime() + start + m * double{kPageSeconds} / kMarkers);
            EXPECT_EQ(plotter.LabelText(markers.timeLabelIndex[m]), time) << m;
            EXPECT_EQ(plotter.LabelText(markers.timeShadowIndex[m]), time) << m;
        }
    }
    void expectReadoutsAt(double start) const
    {
        const devicewindow::WindowEnginePort& engine = form_.engine();
        EXPECT_EQ(caption("ID_RelativeTime"), shell::formatSeconds(engine.lostTime() + start, true, true));
        EXPECT_EQ(caption("ID_AbsoluteTime"), engine.getTimeFromStart(engine.lostTime() + start));
    }
};

// A plotter Redraw between the first and the second channel of every piece of a page takes
// the samples handed over so far: the picture right after each piece's last channel still
// shows that piece on every channel.
TEST_F(ReplayPagesTest, ARedrawBetweenTheChannelsOfAPageLeavesEveryChannelShown)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    plotter::PlotterCore& plotter = form_.plotter();
    ASSERT_TRUE(QTest::qWaitFor([&plotter] {
        const auto& traces = plotter.traces();
        return plotter.animSteps() == 0
            && std::none_of(traces.begin(), traces.end(), [](const auto& trace) { return trace->isAnimating(); });
    }, 5000));
    int redraws = 0;
    QImage afterLastChannel;
    QObject::connect(&harness_.port(), &devicewindow::WindowEnginePort::traceReady, &harness_.port(),
        [&](std::int32_t channel, std::int32_t) {
            if (channel == 0) {
                plotter.Redraw();
                ++redraws;
            }
            if (channel == kChannels - 1)
                afterLastChannel = form_.frame().PlotterTraces().grab().toImage();
        });

    nextPage();
    ASSERT_TRUE(replayEnded(kPageFrames));
    EXPECT_EQ(redraws, 2);
    afterLastChannel.save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/replay-redraw-between-channels.png"));
    const double levelRow = rowOfValue(plotter, 0, kLevel * engine_->control().channelModel().coefficient(0));
    for (const double share : {0.3, 0.6, 0.9}) {
        const int x = columnAt(plotter, share);
        EXPECT_TRUE(traceStandsAt(afterLastChannel, plotter, 0, x, levelRow)) << share;
        for (std::int16_t trace = 1; trace < kChannels; ++trace)
            EXPECT_TRUE(traceStandsAt(afterLastChannel, plotter, trace, x, baselineRow(plotter, trace))) << share << " " << trace;
    }
}

// A recording of 24 pages.
class FastPagingTest : public ReplayPagesTest {
protected:
    FastPagingTest() : ReplayPagesTest(Recording{24 * kPageSeconds, 0}) {}
};

// Sixty moves of the scroll bar 15 ms apart, each asking for a page while the last may still be
// replayed, end on page 23, which shows its own times on every marker.
TEST_F(FastPagingTest, EveryMarkerShowsTheLastPageAskedFor)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    QScrollBar& bar = form_.frame().ScrollHorizontal();
    ASSERT_EQ(bar.maximum(), 23);
    constexpr int kMoves = 60;
    constexpr int kLastValue = 22;
    for (int move = 1; move < kMoves; ++move) {
        bar.setValue(move * 7 % 24);
        QTest::qWait(15);
    }
    bar.setValue(kLastValue);

    ASSERT_TRUE(lastReplayEnded(kPageFrames));
    const double start = kLastValue * kPageSeconds;
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, start);
    expectReadoutsAt(start);
    expectMarkerTimes(start);
}

// A window closed on page 2 of its recording.
class ReopenedOnPage2Test : public ReplayPagesTest {
protected:
    ReopenedOnPage2Test() : ReplayPagesTest(Recording{kSeconds, kPageSeconds}) {}
};

// The window opened again shows page 2: its traces and time labels, and the scroll bar and the
// position read-outs say so too.
TEST_F(ReopenedOnPage2Test, ThePictureAndTheReadoutsShowTheSamePage)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, kPageSeconds);
    const double levelRow = rowOfValue(form_.plotter(), 0, kLevel * engine_->control().channelModel().coefficient(0));
    EXPECT_TRUE(trace0DrawnAt(levelRow));
    EXPECT_EQ(form_.frame().ScrollHorizontal().value(), 1);
    EXPECT_TRUE(form_.tools().tool(QStringLiteral("ID_Back")).isEnabled());
    EXPECT_TRUE(form_.tools().tool(QStringLiteral("ID_Next")).isEnabled());
    expectReadoutsAt(kPageSeconds);
    expectMarkerTimes(kPageSeconds);
}

}  // namespace
}  // namespace devicewindowtest
