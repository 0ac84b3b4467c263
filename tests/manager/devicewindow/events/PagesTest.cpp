/*
 * Checks how channel events become drawn pages: TracePages fetches a channel's samples from the
 * engine, keeps them in one buffer, and at the last channel hands the whole page to the sink and
 * asks for one draw. Each event is acknowledged to the engine whether or not its samples are used.
 * The first tests call the handler directly, with a fake engine and a sink that records its calls.
 * The last two fire the events through a complete window, up to the pixels of the plotter.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "manager/devicewindow/events/PageSink.h"
#include "manager/devicewindow/events/TracePages.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace devicewindowtest {
namespace {

// Keeps what the pages asked of the traces; throws on every add when asked to.
class RecordingSink final : public devicewindow::PageSink {
public:
    // Makes 0 to 2 the valid channels and 2 the one that completes a page.
    std::int32_t traces = 3;
    bool raise = false;
    QStringList calls;

    std::int32_t numTraces() const override { return traces; }
    void addSamples(std::int32_t trace, const float*, std::int32_t count) override
    {
        // Thrown before the call is recorded, so a raising sink leaves no AddSamples in the list.
        if (raise)
            throw std::runtime_error("invalid trace index");
        calls.append(QStringLiteral("AddSamples(%1, %2)").arg(trace).arg(count));
    }
    void drawSlot() override { calls.append(QStringLiteral("DrawSlot")); }
};

class PagesTest : public ::testing::Test {
protected:
    devicewindow::TracePages pages()
    {
        // The handler works on the fixture's own objects and asks for visibility through a
        // callback, so a test can change either in the middle of a page. The name is what its log
        // lines start with.
        return devicewindow::TracePages(engine, sink, log, {[this] { return visible; }, [] { return QStringLiteral("SN1"); }});
    }
    // Every channel of one page.
    static void firePage(devicewindow::TracePages& handler)
    {
        for (std::int32_t channel = 0; channel < 3; ++channel)
            handler.traceReady(channel, 0);
    }

    FakeEngine engine;
    RecordingSink sink;
    shelltest::RecordingLog log;
    bool visible = true;
};

TEST_F(PagesTest, AVisibleWindowDrawsTheSlotAfterTheLastChannel)
{
    devicewindow::TracePages handler = pages();
    for (std::int32_t channel = 0; channel < 3; ++channel) {
        ++engine.pagesFired;
        handler.traceReady(channel, channel * 8);
    }
    // The order matters as much as the content: all three traces have their samples before the
    // single draw.
    EXPECT_EQ(sink.calls, (QStringList{QStringLiteral("AddSamples(0, 8)"), QStringLiteral("AddSamples(1, 8)"),
                              QStringLiteral("AddSamples(2, 8)"), QStringLiteral("DrawSlot")}));
    EXPECT_EQ(engine.pagesAcknowledged, 3);
}

TEST_F(PagesTest, AHiddenWindowOnlyAcknowledges)
{
    visible = false;
    devicewindow::TracePages handler = pages();
    for (std::int32_t channel = 0; channel < 3; ++channel)
        handler.traceReady(channel, 0);
    // A hidden window does not even fetch the samples, yet it must acknowledge all three events.
    EXPECT_EQ(engine.getSamplesCalls, 0);
    EXPECT_TRUE(sink.calls.isEmpty());
    EXPECT_EQ(engine.pagesAcknowledged, 3);
}

TEST_F(PagesTest, AChannelWithoutATraceIsAcknowledgedAndLoggedOncePerBinding)
{
    devicewindow::TracePages handler = pages();
    handler.traceReady(5, 0);
    handler.traceReady(5, 0);
    EXPECT_TRUE(sink.calls.isEmpty());
    EXPECT_EQ(engine.pagesAcknowledged, 2);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("SN1")));
    // The second event for channel 5 added no line. Rebinding lets the next bad channel be logged
    // again, here one below the range instead of above it.
    handler.rebind();
    handler.traceReady(-1, 0);
    EXPECT_EQ(log.lines.size(), 2);
}

// Other events run between two channel events; a redraw of the traces among them would take
// the channels already handed over as drawn and leave the draw of the page nothing to do.
TEST_F(PagesTest, TheTracesReceiveAPageWholeAtItsLastChannel)
{
    devicewindow::TracePages handler = pages();
    handler.traceReady(0, 0);
    handler.traceReady(1, 0);
    EXPECT_TRUE(sink.calls.isEmpty());
    EXPECT_EQ(engine.pagesAcknowledged, 2);
    handler.traceReady(2, 0);
    // Three AddSamples and one DrawSlot, all caused by the last event.
    EXPECT_EQ(sink.calls.size(), 4);
    EXPECT_EQ(engine.pagesAcknowledged, 3);
}

TEST_F(PagesTest, APageWithAChannelMissingOrOfAnotherSizeIsNotDrawn)
{
    struct Case {
        const char* name;
        std::function<void()> atChannel1;
    };
    // In the first case channel 1 is never fetched and leaves a gap; in the second it brings 16
    // samples where channel 0 brought 8, so the page has no common length.
    const Case cases[] = {
        {"hidden at channel 1", [this] { visible = false; }},
        {"channel 1 larger", [this] { engine.slotSize = 16; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.calls.clear();
        visible = true;
        engine.slotSize = 8;
        devicewindow::TracePages handler = pages();
        handler.traceReady(0, 0);
        c.atChannel1();
        handler.traceReady(1, 0);
        // Undone before channel 2, so the last event looks normal by itself and the page must be
        // rejected for what happened at channel 1.
        visible = true;
        engine.slotSize = 8;
        handler.traceReady(2, 0);
        EXPECT_TRUE(sink.calls.isEmpty());
        // A rejected page must not spoil the next: the same handler draws a whole one with its
        // usual four calls.
        firePage(handler);
        EXPECT_EQ(sink.calls.size(), 4);
    }
}

TEST_F(PagesTest, APlotterThatRaisesStillGetsThePageAcknowledged)
{
    sink.raise = true;
    devicewindow::TracePages handler = pages();
    // The exception has to stay inside traceReady; if it escaped, this call would end the test
    // before the acknowledgements are checked.
    firePage(handler);
    EXPECT_EQ(engine.pagesAcknowledged, 3);
    EXPECT_EQ(log.lines.size(), 1);
    // The same handler goes on drawing once the sink accepts samples again.
    sink.raise = false;
    firePage(handler);
    EXPECT_EQ(sink.calls.size(), 4);
}

// Channel c of a page stands from c times its size.
TEST_F(PagesTest, TheBufferGrowsToTheLargestPageAndIsThenReused)
{
    devicewindow::TracePages handler = pages();
    engine.slotSize = 8;
    firePage(handler);
    // Three channels of 8 samples make 24; with 64 samples each they make 192.
    EXPECT_EQ(handler.sampleBuffer().size(), 24U);
    engine.slotSize = 64;
    firePage(handler);
    EXPECT_EQ(handler.sampleBuffer().size(), 192U);
    // The engine is told the room for one channel, not the 192 of the whole buffer.
    EXPECT_EQ(engine.lastCapacity, 64);
    const float* storage = handler.sampleBuffer().data();
    for (int page = 0; page < 1000; ++page)
        firePage(handler);
    // An unchanged address shows that no page moved the samples to new storage.
    EXPECT_EQ(handler.sampleBuffer().data(), storage);
    engine.slotSize = 8;
    firePage(handler);
    EXPECT_EQ(handler.sampleBuffer().data(), storage);
    // The list still holds the calls of all earlier pages, so the last four are compared. They
    // carry 8 samples each, although the buffer has room for 64.
    EXPECT_EQ(sink.calls.mid(sink.calls.size() - 4),
        (QStringList{QStringLiteral("AddSamples(0, 8)"), QStringLiteral("AddSamples(1, 8)"),
            QStringLiteral("AddSamples(2, 8)"), QStringLiteral("DrawSlot")}));
}

TEST(WindowPagesTest, EngineEventsReachTheWindowAndAreAcknowledged)
{
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
    form.pressAllChannels();
    form.setTraces(3, 10, 0);
    for (std::int32_t channel = 0; channel < 3; ++channel)
        engine.firePage(channel);
    // The window has not been shown yet, so its events are acknowledged without fetching samples.
    EXPECT_EQ(engine.getSamplesCalls, 0);
    EXPECT_EQ(engine.pagesAcknowledged, 3);

    form.showWindow();
    for (std::int32_t channel = 0; channel < 3; ++channel)
        engine.firePage(channel);
    EXPECT_EQ(engine.getSamplesCalls, 3);
    EXPECT_EQ(engine.pagesAcknowledged, 6);

    form.subWindow().showMinimized();
    engine.firePage(0);
    // A minimized window still counts as visible here: its event fetches samples and raises the
    // calls from 3 to 4.
    EXPECT_EQ(engine.getSamplesCalls, 4);

    engine.fireAlarm();
    EXPECT_EQ(engine.alarmsAcknowledged, 1);
}

TEST(WindowPagesTest, APageIsDrawnAtItsValueFromTheBaseline)
{
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
    form.setBoundsQuietly(0, 0, 6000, 9000);
    form.state().resizable = true;
    form.showWindow();
    form.resize();
    form.pressAllChannels();
    engine.slotSize = 64;
    form.setTraces(3, 1, 0);
    plotter::PlotterCore& plotter = form.plotter();
    // The gain and the baseline are read below, so the animation must have run out first.
    ASSERT_TRUE(QTest::qWaitFor([&plotter] { return plotter.animSteps() == 0; }, 30000));
    // The gain follows the pane's height: the value that lands 20 pixels from the baseline.
    ASSERT_GT(plotter.TraceGain(0), 0.0F);
    // The gain is in pixels per unit of value: at a gain of 0.5 the value would be 40, and 40 *
    // 0.5 gives the 20 pixels.
    engine.pageValue = 20.0F / plotter.TraceGain(0);
    const QRect traceRect = plotter.traceRect();
    const int baseline = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(0)));
    const QRgb colour = platform::OleColor::toArgb(0x00004000);
    // Pixels of trace 0's colour 20 +/- 1 pixels from its baseline, right of the trace labels.
    const auto countAtValue = [&](const QImage& grab) {
        int count = 0;
        for (int x = traceRect.left() + traceRect.width() / 4; x < traceRect.right(); ++x) {
            for (int y = baseline - 21; y <= baseline + 21; ++y) {
                // Accepts both sides of the baseline: with it at row 100, rows 79 to 81 and 119 to
                // 121 count. The colour must match exactly, so blended edge pixels are left out.
                if (std::abs(std::abs(y - baseline) - 20) <= 1 && grab.pixel(x, y) == colour)
                    ++count;
            }
        }
        return count;
    };
    // Taken before any page is fired; finding none here shows that the pixels counted later come
    // from the pages.
    const int before = countAtValue(form.frame().PlotterTraces().grab().toImage());
    // Eight pages of 64 samples give each trace 512 samples.
    for (int page = 0; page < 8; ++page) {
        for (std::int32_t channel = 0; channel < 3; ++channel)
            engine.firePage(channel);
    }
    const QImage grab = form.frame().PlotterTraces().grab().toImage();
    // Saved ahead of the checks, so the picture is there to look at when they fail.
    grab.save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/page-at-20.png"));
    EXPECT_EQ(before, 0);
    EXPECT_GT(countAtValue(grab), 10);
}

}  // namespace
}  // namespace devicewindowtest
