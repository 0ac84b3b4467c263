#pragma once
// A file window with the real engine replaying a recording written by the test.

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/devicewindow/support/TraceRows.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace devicewindowtest {

constexpr int kRate = 128;
constexpr int kSeconds = 12;
constexpr int kLevel = 20;
constexpr int kChannels = 3;
constexpr int kPieceFrames = 512;
constexpr int kPageSeconds = 5;
constexpr int kPageFrames = kPageSeconds * kRate;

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

// How long the recording lasts and where its window stands when it opens.
struct ReplayRecording {
    int seconds = kSeconds;
    // Where the stored page starts, as a window closed there left it.
    double viewStart = 0;
};

// A recording at 128 Hz on three channels, channel 0 at rest but for a level held from second 5
// to second 10, in a file window with 5-second pages; by default 12 s long and shown from its
// start.
class FileReplayFixture : public ::testing::Test {
protected:
    using Recording = ReplayRecording;

    explicit FileReplayFixture(Recording recording = {}) : recording_(recording) {}

    void SetUp() override
    {
        path_ = recordings_.filePath(QStringLiteral("rec.trc"));
        ASSERT_TRUE(zvtest::TraceFileBuilder()
                        .samples(static_cast<std::size_t>(kRate * recording_.seconds),
                            [](std::size_t channel, std::size_t frame) {
                                return channel == 0 && frame >= 5 * kRate && frame < 10 * kRate ? kLevel : 0;
                            })
                        .write(path_));
        harness_.storeConfig(QStringLiteral("rec.trc"), [this](shell::DeviceConfig& config) {
            config.block3.secondsPerPage = kPageSeconds;
            config.block3.traceViewStart = recording_.viewStart;
        });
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
        }, 30000);
    }
    // Waits until the grab shows trace 0 in the middle of the page on the row given.
    bool trace0DrawnAt(double row)
    {
        const plotter::PlotterCore& plotter = form_.plotter();
        return QTest::qWaitFor([&] {
            const QImage grab = form_.frame().PlotterTraces().grab().toImage();
            return traceStandsAt(grab, plotter, 0, columnAt(plotter, 0.5), row);
        }, 30000);
    }
    // Waits until the pieces of the last page asked for, of that many frames, have been copied
    // and every page delivered has been acknowledged.
    bool lastReplayEnded(int frames)
    {
        const int pieces = (frames + kPieceFrames - 1) / kPieceFrames * kChannels;
        return QTest::qWaitFor([this, pieces] {
            return engine_->piecesCopied == pieces && engine_->pagesAcknowledged == readySpy_.count();
        }, 30000);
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
    DeviceWindowHarness harness_{[this]() -> std::unique_ptr<devicewindow::WindowEnginePort> {
        auto engine = std::make_unique<CountingEngine>();
        engine_ = engine.get();
        return engine;
    }};
    devicewindow::FormPlotter& form_ = harness_.form();
    QSignalSpy readySpy_{&harness_.port(), &devicewindow::WindowEnginePort::traceReady};
    QSignalSpy fileStatusSpy_{&harness_.port(), &devicewindow::WindowEnginePort::plotFileStatus};
    Recording recording_;
    QTemporaryDir recordings_;
    QString path_;
    qsizetype pagesBefore_ = 0;
};

}  // namespace devicewindowtest
