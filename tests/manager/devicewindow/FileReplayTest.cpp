#include "tests/manager/devicewindow/DeviceWindowHarness.h"

#include "iozelvark/IOZelvark.h"
#include "iozelvark/channels/ChannelModel.h"
#include "manager/devicewindow/IOZelvarkEngine.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/devicewindow/TraceRows.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

namespace devicewindowtest {
namespace {

constexpr int kRate = 128;
constexpr int kSeconds = 12;
constexpr int kLevel = 20;
constexpr int kChannels = 3;
constexpr int kPieceFrames = 512;
constexpr int kPageFrames = 5 * kRate;

// The real engine, telling the acknowledgements of pages from those that follow a request.
class CountingEngine final : public devicewindow::IOZelvarkEngine {
public:
    CountingEngine() : IOZelvarkEngine(std::make_unique<iozelvark::IOZelvark>()) {}

    void endPlotTraces() override
    {
        if (requestPending_)
            ++requestsAcknowledged;
        else
            ++pagesAcknowledged;
        requestPending_ = false;
        IOZelvarkEngine::endPlotTraces();
    }
    void plotTraceFrame(double start, double len) override
    {
        ++requests;
        requestPending_ = true;
        piecesCopied = 0;
        copies.clear();
        IOZelvarkEngine::plotTraceFrame(start, len);
        if (slowAfterRequest)
            waitForFirstPage();
    }

    bool getSamples(std::int32_t channel, std::int32_t point, float* array, std::int32_t capacity) override
    {
        const bool copied = IOZelvarkEngine::getSamples(channel, point, array, capacity);
        // The first sample of each piece: the pieces of a page start at its start and every
        // 512 frames.
        if (copied && channel == 0 && capacity > 0)
            channel0Peak = std::max(channel0Peak, array[0]);
        if (copied) {
            ++piecesCopied;
            copies.emplace_back(channel, control().sizeSlot());
        }
        return copied;
    }

    int requests = 0;
    int requestsAcknowledged = 0;
    // Acknowledgements made by the window's page handler.
    int pagesAcknowledged = 0;
    // The largest first sample of a piece of channel 0 the window copied.
    float channel0Peak = 0;
    // The pieces of all channels the window copied since the last request.
    int piecesCopied = 0;
    // Those pieces as (channel, sizeSlot when copied).
    std::vector<std::pair<int, int>> copies;
    // A busy host: the window goes on after a request only once the replay has offered its
    // first page.
    bool slowAfterRequest = false;

private:
    void waitForFirstPage()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!control().handshake().pageOutstanding() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    bool requestPending_ = false;
};

// A recording of 12 s at 128 Hz on three channels, channel 0 at rest but for a level held from
// second 5 to second 10, shown with 5-second pages.
class FileReplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = recordings_.filePath(QStringLiteral("rec.trc"));
        ASSERT_TRUE(zvtest::TraceFileBuilder()
                        .samples(kRate * kSeconds,
                            [](std::size_t channel, std::size_t frame) {
                                return channel == 0 && frame >= 5 * kRate && frame < 10 * kRate ? kLevel : 0;
                            })
                        .write(path_));
        harness_.storeConfig(QStringLiteral("rec.trc"), [](shell::DeviceConfig& config) { config.block3.secondsPerPage = 5; });
    }

    void TearDown() override
    {
        form_.state().indexPlot = -1;
        harness_.port().Close();
    }

    // Waits until the pieces of a page of that many frames have come, each acknowledged.
    bool replayEnded(int frames)
    {
        const qsizetype pieces = (frames + kPieceFrames - 1) / kPieceFrames * kChannels;
        return QTest::qWaitFor([this, pieces] {
            return readySpy_.count() == pagesBefore_ + pieces && engine_->pagesAcknowledged == readySpy_.count();
        }, 5000);
    }
    // Waits until the grab shows trace 0 in the middle of the page on the row given.
    bool trace0DrawnAt(double row)
    {
        const plotter::PlotterCore& plotter = form_.plotter();
        return QTest::qWaitFor([&] {
            const QImage grab = form_.frame().PlotterTraces().grab().toImage();
            return traceStandsAt(grab, plotter, 0, columnAt(plotter, 0.5), row);
        }, 5000);
    }
    // Waits until the pieces of the last page asked for, of that many frames, have been copied
    // and every page delivered has been acknowledged.
    bool lastReplayEnded(int frames)
    {
        const int pieces = (frames + kPieceFrames - 1) / kPieceFrames * kChannels;
        return QTest::qWaitFor([this, pieces] {
            return engine_->piecesCopied == pieces && engine_->pagesAcknowledged == readySpy_.count();
        }, 5000);
    }
    // Some column of the trace rectangle, right of the channel labels, shows trace 0 within a
    // pixel of row.
    bool trace0AnywhereAt(double row)
    {
        const plotter::PlotterCore& plotter = form_.plotter();
        const QImage grab = form_.frame().PlotterTraces().grab().toImage();
        for (int x = columnAt(plotter, 0.15); x <= plotter.traceRect().right(); ++x) {
            for (const int y : traceRows(grab, plotter, 0, x)) {
                if (std::abs(y - row) <= 1.0)
                    return true;
            }
        }
        return false;
    }
    void nextPage()
    {
        pagesBefore_ = readySpy_.count();
        engine_->channel0Peak = 0;
        form_.nextView();
    }

    CountingEngine* engine_ = nullptr;
    DeviceWindowHarness harness_{[this]() -> std::unique_ptr<devicewindow::EnginePort> {
        auto engine = std::make_unique<CountingEngine>();
        engine_ = engine.get();
        return engine;
    }};
    devicewindow::FormPlotter& form_ = harness_.form();
    QSignalSpy readySpy_{&harness_.port(), &devicewindow::EnginePort::traceReady};
    QSignalSpy fileStatusSpy_{&harness_.port(), &devicewindow::EnginePort::plotFileStatus};
    QTemporaryDir recordings_;
    QString path_;
    qsizetype pagesBefore_ = 0;
};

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
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fileStatusSpy_.isEmpty() && fileStatusSpy_.last().at(0).toInt() == 6; }, 5000));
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
