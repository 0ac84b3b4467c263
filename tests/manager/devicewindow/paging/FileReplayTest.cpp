#include "tests/manager/devicewindow/support/FileReplayFixture.h"

#include "iozelvark/channels/ChannelModel.h"

#include <iterator>

namespace devicewindowtest {
namespace {

using FileReplayTest = FileReplayFixture;

TEST_F(FileReplayTest, BackAndNextPageThroughTheRecording)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    EXPECT_EQ(form_.frame().ScrollHorizontal().maximum(), 2);
    EXPECT_EQ(engine_->channel0Peak, 0.0F);
    const plotter::PlotterCore& plotter = form_.plotter();
    EXPECT_TRUE(trace0DrawnAt(baselineRow(plotter, 0)));

    nextPage();
    ASSERT_TRUE(replayEnded(kPageFrames));
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, 5);
    const double calibration = engine_->control().channelModel().coefficient(0);
    ASSERT_GT(calibration, 0);
    EXPECT_FLOAT_EQ(engine_->channel0Peak, static_cast<float>(kLevel * calibration));
    const double levelRow = rowOfValue(plotter, 0, kLevel * calibration);
    EXPECT_GE(std::abs(levelRow - baselineRow(plotter, 0)), 10);
    EXPECT_TRUE(trace0DrawnAt(levelRow)) << levelRow;
    EXPECT_TRUE(form_.tools().tool(QStringLiteral("ID_Next")).isEnabled());

    nextPage();
    ASSERT_TRUE(replayEnded(2 * kRate));
    EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, 10);
    EXPECT_FALSE(form_.tools().tool(QStringLiteral("ID_Next")).isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fileStatusSpy_.isEmpty() && fileStatusSpy_.last().at(0).toInt() == 6; }, 30000));
    EXPECT_FALSE(form_.tools().tool(QStringLiteral("ID_Next")).isEnabled());
    EXPECT_FALSE(form_.tools().tool(QStringLiteral("ID_ViewTraces")).isPressed());
    EXPECT_EQ(readySpy_.count(), engine_->pagesAcknowledged);
    EXPECT_EQ(engine_->requestsAcknowledged, engine_->requests);
}

// An operator paging again before the replay of the page asked for has ended: the last page
// shows its own samples alone, every page the engine delivered is acknowledged once, and the
// paging goes on. The pages from 0 and from 10 s hold channel 0 at rest, the page from 5 s off it.
TEST_F(FileReplayTest, PagingAgainBeforeTheReplayEndsShowsTheLastPageAlone)
{
    struct Case {
        const char* steps;
        double start;
        int frames;
    };
    const Case cases[] = {
        {"NN", 10, 2 * kRate},
        {"BB", 0, kPageFrames},
        {"NB", 0, kPageFrames},
        {"NNB", 5, kPageFrames},
    };
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    const plotter::PlotterCore& plotter = form_.plotter();
    const double levelRow = rowOfValue(plotter, 0, kLevel * engine_->control().channelModel().coefficient(0));
    for (const Case& c : cases) {
        for (const char* step = c.steps; *step != '\0'; ++step) {
            if (*step == 'N')
                form_.nextView();
            else
                form_.backView();
        }
        ASSERT_TRUE(lastReplayEnded(c.frames)) << c.steps;
        EXPECT_EQ(double{form_.deviceConfig().block3.traceViewStart}, c.start) << c.steps;
        const double row = c.start == 5 ? levelRow : baselineRow(plotter, 0);
        const double otherRow = c.start == 5 ? baselineRow(plotter, 0) : levelRow;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QImage grab = form_.frame().PlotterTraces().grab().toImage();
            return traceStandsAt(grab, plotter, 0, columnAt(plotter, 0.2), row)
                && traceStandsAt(grab, plotter, 0, columnAt(plotter, 0.35), row);
        }, 5000)) << c.steps;
        EXPECT_FALSE(trace0AnywhereAt(otherRow)) << c.steps;
        EXPECT_EQ(readySpy_.count(), engine_->pagesAcknowledged) << c.steps;
        EXPECT_EQ(engine_->requestsAcknowledged, engine_->requests) << c.steps;
    }
}

// A host that the system keeps busy right after a request, so that the replay offers its first
// page before the window's acknowledgement of the request: every piece of every channel is
// still copied at its own size, the last channel of the last piece too.
TEST_F(FileReplayTest, AHostBusyAfterARequestStillCopiesEveryPieceAtItsSize)
{
    ASSERT_EQ(form_.openFile(0, path_), 0);
    ASSERT_TRUE(replayEnded(kPageFrames));
    engine_->slowAfterRequest = true;
    using Copies = std::vector<std::pair<int, int>>;
    const Copies wholePage{{0, 512}, {1, 512}, {2, 512}, {0, 128}, {1, 128}, {2, 128}};
    const Copies lastPage{{0, 256}, {1, 256}, {2, 256}};
    struct Step {
        bool next;
        int frames;
        const Copies* copies;
    };
    const Step there[] = {{true, kPageFrames, &wholePage}, {true, 2 * kRate, &lastPage}};
    const Step back[] = {{false, kPageFrames, &wholePage}, {false, kPageFrames, &wholePage}};
    std::vector<Step> steps;
    for (int round = 0; round < 3; ++round) {
        steps.insert(steps.end(), std::begin(there), std::end(there));
        steps.insert(steps.end(), std::begin(back), std::end(back));
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].next)
            form_.nextView();
        else
            form_.backView();
        ASSERT_TRUE(lastReplayEnded(steps[i].frames)) << i;
        EXPECT_EQ(engine_->copies, *steps[i].copies) << i;
        EXPECT_EQ(readySpy_.count(), engine_->pagesAcknowledged) << i;
    }
}

}  // namespace
}  // namespace devicewindowtest
