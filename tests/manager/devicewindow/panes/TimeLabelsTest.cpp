#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "manager/devicewindow/panes/TimeMarkers.h"
#include "plotter/objects/GraphicObject.h"
#include "plotter/objects/labels/Label.h"
#include "plotter/widget/PlotterWidget.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace devicewindowtest {
namespace {

constexpr int kMarkers = 5;
constexpr std::uint32_t kBlack = 0xFF000000u;

// The time labels of the five markers over pages the window is handed piece by piece, with
// 10-second pages of 1,280 samples.
class TimeLabelsTest : public PanesFixture {
protected:
    static constexpr double kPage = 10;
    static constexpr int kPageSamples = 1280;

    // A file window on a recording of that length, showing its first page.
    void bindFile(double length)
    {
        harness.storeConfig(QStringLiteral("rec.trc"),
            [](shell::DeviceConfig& config) { config.block3.secondsPerPage = static_cast<float>(kPage); });
        engine.lengthTime = length;
        ASSERT_EQ(form.openFile(0, QStringLiteral("/recordings/rec.trc")), 0);
    }
    // An instrument window showing live traces.
    void showLiveTraces()
    {
        buildTraces(kPage);
        placeWindow(900, 600);
        form.state().isCurrentTime = true;
    }
    // One piece of that many samples on every channel, as the engine hands a page.
    void handPiece(int samples)
    {
        engine.slotSize = samples;
        for (std::int32_t channel = 0; channel < engine.channelCount; ++channel)
            engine.firePage(channel);
    }
    void handPieces(std::initializer_list<int> pieces)
    {
        for (const int samples : pieces)
            handPiece(samples);
    }

    QString labelText(int m) const
    {
        return plotter.LabelText(form.markers().timeLabelIndex[static_cast<std::size_t>(m)]);
    }
    QString shadowText(int m) const
    {
        return plotter.LabelText(form.markers().timeShadowIndex[static_cast<std::size_t>(m)]);
    }
    // The times of a page's markers in the fake engine's format.
    std::array<QString, kMarkers> pageTimes(double start) const
    {
        std::array<QString, kMarkers> times;
        for (int m = 0; m < kMarkers; ++m)
            times[static_cast<std::size_t>(m)] = engine.getTimeFromStart(start + m * kPage / kMarkers);
        return times;
    }
    void expectTimes(const std::array<QString, kMarkers>& times) const
    {
        for (int m = 0; m < kMarkers; ++m) {
            EXPECT_EQ(labelText(m), times[static_cast<std::size_t>(m)]) << m;
            EXPECT_EQ(shadowText(m), times[static_cast<std::size_t>(m)]) << m;
        }
    }

    // Where marker m's time stands: the width of marker 0's label from the marker's pixel on
    // (the plotter truncates it), on the rows of marker 0's label. Needs marker 0's label to
    // hold a time.
    QRect timeBox(int m) const
    {
        const QRect first = plotter.findLabel(form.markers().timeLabelIndex[0])->rects().front();
        const int x = static_cast<int>(plotter.offsetToPixelX(static_cast<double>(m) / kMarkers));
        return QRect(x, first.top(), first.width(), first.height());
    }
    // Marker m's time with its shadow: the label stands one pixel left of and above it.
    QRect pairBox(int m) const { return timeBox(m).adjusted(-1, 0, 0, 1); }
    // Pixels between two markers' times.
    double markerSpacing() const { return plotter.offsetToPixelX(1.0 / kMarkers) - plotter.offsetToPixelX(0); }
    // Live traces on a window that wide, their page handed whole, marker 0's time shown.
    void showLivePageAt(int width)
    {
        showLiveTraces();
        placeWindow(width, 400);
        for (int piece = 0; piece < kPageSamples / 64; ++piece) {
            engine.samples = piece * 64;
            handPiece(64);
        }
        ASSERT_TRUE(timeShown(0, true));
        plotter.Redraw();
    }
    static int blackPixels(const QImage& grab, const QRect& box)
    {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                count += grab.pixel(x, y) == kBlack ? 1 : 0;
        }
        return count;
    }
    // Waits until the picture shows marker m's time (or shows none), the labels fading in.
    bool timeShown(int m, bool shown)
    {
        const QRect box = timeBox(m);
        return QTest::qWaitFor([&] {
            const QImage grab = form.frame().PlotterTraces().grab().toImage();
            return (blackPixels(grab, box) > 0) == shown;
        }, 30000);
    }
};

// A page drawn from a few pieces passes several markers with each; the plotter fires one of
// them per slot, and the window still shows every marker's time.
TEST_F(TimeLabelsTest, APageOfFewLargePiecesShowsAllFiveTimes)
{
    bindFile(60);
    handPieces({512, 512, 256});
    expectTimes(pageTimes(0));
    for (int m = 0; m < kMarkers; ++m)
        EXPECT_TRUE(timeShown(m, true)) << m;
    form.frame().PlotterTraces().grab().save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/time-labels-large-pieces.png"));
}

// A page asked for while the last one had drawn only its first piece: the sweep starts again
// at the origin where the last marker fired, and every marker still gets the new page's time.
TEST_F(TimeLabelsTest, APageAskedForAfterTheFirstPieceOfTheLastOneGetsItsOwnTimes)
{
    bindFile(60);
    handPiece(128);
    ASSERT_EQ(labelText(0), engine.getTimeFromStart(0));

    form.nextView();
    for (int piece = 0; piece < kPageSamples / 128; ++piece)
        handPiece(128);

    expectTimes(pageTimes(kPage));
}

// The page starts again with no samples: none of its markers has been reached, so no label
// keeps a time of the page before.
TEST_F(TimeLabelsTest, APageStartedAgainShowsNoTimeOfTheLastPage)
{
    struct Case {
        const char* name;
        std::function<void()> restart;
    };
    const Case cases[] = {
        {"saving starts", [this] { form.statusChange(6, 0); }},
        {"traces set up again", [this] { form.setTraces(static_cast<std::int16_t>(engine.channelCount), kPage, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showLiveTraces();
        for (int piece = 0; piece < kPageSamples / 64; ++piece) {
            engine.samples = piece * 64;
            handPiece(64);
        }
        for (int m = 0; m < kMarkers; ++m)
            ASSERT_FALSE(labelText(m).trimmed().isEmpty()) << m;
        ASSERT_TRUE(timeShown(kMarkers - 1, true));
        const std::array<QRect, kMarkers> boxes{timeBox(0), timeBox(1), timeBox(2), timeBox(3), timeBox(4)};

        c.restart();

        for (int m = 0; m < kMarkers; ++m)
            EXPECT_TRUE(labelText(m).trimmed().isEmpty()) << m;
        engine.samples = 20000;
        handPiece(64);
        EXPECT_EQ(labelText(0), engine.getTimeFromStart(20000.0 / engine.rate));
        // Once marker 0's time has faded in, any label shown with it or before it has too.
        ASSERT_TRUE(timeShown(0, true));
        const QImage grab = form.frame().PlotterTraces().grab().toImage();
        for (int m = 1; m < kMarkers; ++m) {
            EXPECT_TRUE(labelText(m).trimmed().isEmpty()) << m;
            EXPECT_EQ(blackPixels(grab, boxes[static_cast<std::size_t>(m)]), 0) << m;
        }
    }
}

// In a narrow window the five times would run into each other: a time is shown only clear of
// the earlier ones shown, with a gap, so the later ones give way; a wide window shows all five. The windows
// are as wide as the drawn time asks, so the counts hold in any font.
TEST_F(TimeLabelsTest, TimesThatWouldOverlapGiveWayTheLaterFirst)
{
    showLivePageAt(900);
    const int pairWidth = pairBox(0).width();
    const int besideTraces = 900 - qRound(markerSpacing() * kMarkers);
    const struct {
        double spacing;  // between markers, in times' widths
        int shown;
    } cases[] = {
        {1.25, 5},  // every time clear of the next marker
        {0.75, 3},  // a time reaches past the next marker only: every other one
        {0.4, 2},  // a time reaches past the next two: the first and the fourth
        {1.03, 3},  // edge to edge with the next: every other one
    };
    for (const auto& c : cases) {
        const int width = besideTraces + qRound(c.spacing * pairWidth * kMarkers);
        SCOPED_TRACE(width);
        showLivePageAt(width);
        ASSERT_NEAR(markerSpacing() / pairWidth, c.spacing, 0.05);
        std::vector<QRect> shown;
        for (int m = 0; m < kMarkers; ++m) {
            const std::size_t at = static_cast<std::size_t>(m);
            ASSERT_FALSE(labelText(m).trimmed().isEmpty()) << m;
            const std::int16_t label = form.markers().timeLabelIndex[at];
            const std::int16_t shadow = form.markers().timeShadowIndex[at];
            EXPECT_EQ(plotter.LabelVisible(label), plotter.LabelVisible(shadow)) << m;
            // Half a line's height of gap before the next, so that two times read as two.
            const QRect box = pairBox(m).adjusted(0, 0, pairBox(m).height() / 2, 0);
            const bool clear = std::none_of(shown.begin(), shown.end(), [&](const QRect& r) { return r.intersects(box); });
            EXPECT_EQ(plotter.LabelVisible(label), clear) << m;
            if (plotter.LabelVisible(label))
                shown.push_back(box);
        }
        EXPECT_EQ(static_cast<int>(shown.size()), c.shown);
        form.frame().PlotterTraces().grab().save(
            QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/time-labels-%1px.png").arg(width));
    }
}

// The times stand along the bottom of the pane, below the lowest trace's line: a pane too short
// for a line of them and a row of air above that line shows none, a taller one shows them all.
// The split line makes the pane short.
TEST_F(TimeLabelsTest, APaneTooShortForALineOfTimesBelowTheLowestTraceShowsNone)
{
    showLivePageAt(900);
    const devicewindow::TimeMarkers& markers = form.markers();
    const auto first = std::dynamic_pointer_cast<plotter::Label>(plotter.findLabel(markers.timeLabelIndex[0]));
    ASSERT_TRUE(first);
    form.setEnabledWindowAlarm(true);
    const struct {
        float split;
        bool room;
    } cases[] = {{1.0F, true}, {0.2F, false}, {1.0F, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.split);
        float split = c.split;
        form.setLineHorizontalValue(split);
        const double rowTop = plotter.offsetToPixelY(0) - first->textHeight() - 1;
        const int lowestLine = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(2)));
        ASSERT_EQ(lowestLine < rowTop - 1, c.room) << "line at " << lowestLine << ", times from " << rowTop;
        for (int m = 0; m < kMarkers; ++m) {
            const std::size_t at = static_cast<std::size_t>(m);
            ASSERT_FALSE(labelText(m).trimmed().isEmpty()) << m;
            EXPECT_EQ(plotter.LabelVisible(markers.timeLabelIndex[at]), c.room) << m;
            EXPECT_EQ(plotter.LabelVisible(markers.timeShadowIndex[at]), c.room) << m;
        }
        plotter.Redraw();
        EXPECT_TRUE(timeShown(0, c.room));
    }
}

}  // namespace
}  // namespace devicewindowtest
