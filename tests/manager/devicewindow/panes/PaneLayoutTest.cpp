/*
 * Drives a whole device window through its form and checks what the layout does to the real
 * widgets, the stored state and the plotter. A test sets the split value, the alarm pane, the
 * window size, the rotation or the paging strip through the form, then reads back widget geometry,
 * form.state() or the plotter's labels. Widgets measure in pixels while the layout counts in
 * twips, 15 to a pixel, so expected values go through the same conversions. Tests that look at
 * gains or labels call buildTraces() first.
 */
#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "manager/devicewindow/toolbars/ToolBarRows.h"
#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/windows/Twips.h"
#include "plotter/widget/PlotterWidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QEvent>
#include <QMdiSubWindow>

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts again from the window placed
// by the constructor and none sees the split value or tool states left by another.
class PaneLayoutTest : public PanesFixture {
protected:
    PaneLayoutTest() { placeWindow(800, 500); }

    bool toolVisible(const char* key) const { return form.tools().tool(QString::fromLatin1(key)).isVisible(); }
};

// Made shorter than its toolbars apart, the window has no central part left to judge: the rows
// stand in one row all the same, and the traces then get the height they gave up.
TEST_F(PaneLayoutTest, AWindowShorterThanItsToolbarsApartStandsThemInOneRowAndShowsItsTraces)
{
    buildTraces();
    devicewindow::ToolBarRows& rows = form.toolBarRows();
    ASSERT_FALSE(rows.inOneRow());
    QMdiSubWindow& sub = form.subWindow();
    // This is the height taken by everything except the central widget. If the window is 500 high
    // and the central widget 380, it is 120, and the resize to 110 leaves the central widget
    // nothing.
    const int aroundTraces = sub.height() - form.centralWidget()->height();
    sub.resize(sub.width(), aroundTraces - 10);
    // No event loop runs here, so the posted layout requests have to be delivered by hand before
    // the rows are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(rows.inOneRow());
    // Delivers the layout requests posted during the first pass, so that the heights below are the
    // settled ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(form.centralWidget()->height(), 0);
    EXPECT_GT(form.frame().PlotterTraces().height(), 0);
}

TEST_F(PaneLayoutTest, TheSplitValueIsClampedForTheCallerWhileTheAlarmPaneIsOn)
{
    struct Case {
        bool paneOn;
        float asked, value, caller;
    };
    // With the pane on, the value is clamped to 0 to 1 and written back to the caller's variable.
    // With it off, both the stored 0.6 and the caller's variable stay as they were, even out of
    // range.
    const Case cases[] = {{true, 1.5F, 1.0F, 1.0F}, {true, -0.2F, 0.0F, 0.0F}, {true, 0.4F, 0.4F, 0.4F},
        {false, 1.5F, 0.6F, 1.5F}, {false, -0.2F, 0.6F, -0.2F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paneOn << " " << c.asked);
        form.setEnabledWindowAlarm(true);
        float start = 0.6F;
        form.setLineHorizontalValue(start);
        form.setEnabledWindowAlarm(c.paneOn);
        // Switching the pane off sets the stored value to 1.0, so 0.6 is put back directly;
        // otherwise the pane-off cases would start from another value.
        form.state().lineHorizontalValue = 0.6F;
        float percent = c.asked;
        form.setLineHorizontalValue(percent);
        EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, c.value);
        EXPECT_FLOAT_EQ(percent, c.caller);
    }
}

TEST_F(PaneLayoutTest, SwitchingTheAlarmPaneOffGivesTheTracesTheWholeHeight)
{
    form.setEnabledWindowAlarm(true);
    float split = 0.7F;
    form.setLineHorizontalValue(split);
    const int scaleHeight = form.frame().scaleHeight();
    // Both sides are brought to whole pixels and back, so they lose the same fraction of a pixel
    // and can be compared exactly.
    EXPECT_EQ(shell::pixelsToTwips(form.frame().PlotterTraces().height()),
        shell::pixelsToTwips(shell::twipsToPixels(static_cast<int>(std::lround(scaleHeight * 0.7)) - 100)));
    EXPECT_FALSE(form.layout().FrameAlarm().isHidden());
    EXPECT_TRUE(toolVisible("ID_HorizontalUp"));

    form.setEnabledWindowAlarm(false);
    EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, 1.0F);
    EXPECT_TRUE(form.layout().FrameAlarm().isHidden());
    EXPECT_FALSE(toolVisible("ID_HorizontalUp"));
    EXPECT_FALSE(toolVisible("ID_HorizontalDown"));
    EXPECT_EQ(form.frame().PlotterTraces().height(), shell::twipsToPixels(scaleHeight - 100));

    form.setEnabledWindowAlarm(true);
    // The earlier 0.7 is not restored: switching off replaced it with 1.0, and switching on leaves
    // that alone.
    EXPECT_FLOAT_EQ(form.state().lineHorizontalValue, 1.0F);
    EXPECT_FALSE(form.layout().FrameAlarm().isHidden());
    EXPECT_TRUE(toolVisible("ID_HorizontalDown"));
}

// The gains are worked out for the plotter's new height as soon as the layout sizes it, before
// any paint, also in a hidden window.
TEST_F(PaneLayoutTest, TheGainsFollowTheHeightTheLayoutGivesThePlotter)
{
    buildTraces();
    form.setEnabledWindowAlarm(true);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        // Each pass begins at the full height again, because the one before ended at 0.5.
        float split = 1.0F;
        form.setLineHorizontalValue(split);
        // grab() renders the widget at once, so the gain read as the starting value belongs to the
        // full height.
        form.frame().PlotterTraces().grab();
        form.subWindow().setVisible(shown);
        const float before = form.state().pixelXdiv;

        split = 0.5F;
        form.setLineHorizontalValue(split);
        // Read before anything is painted at the new height; the value worked out again after the
        // paint below must match it.
        const float laidOut = form.state().pixelXdiv;
        form.subWindow().show();
        form.frame().PlotterTraces().grab();
        form.gainMoving();

        EXPECT_LT(laidOut, before);
        EXPECT_FLOAT_EQ(laidOut, form.state().pixelXdiv);
    }
}

TEST_F(PaneLayoutTest, TheAlarmFrameSpansTheClientBelowTheSplitLine)
{
    form.setEnabledWindowAlarm(true);
    float split = 0.5F;
    form.setLineHorizontalValue(split);
    const QFrame& frame = form.layout().FrameAlarm();
    const int y = form.frame().surface().splitLine();
    EXPECT_EQ(frame.y(), y);
    EXPECT_EQ(frame.width(), form.frame().surface().width());
    // The bottom edge may be one pixel off through rounding between twips and pixels.
    EXPECT_NEAR(frame.y() + frame.height(), form.frame().surface().height(), 1);
}

TEST_F(PaneLayoutTest, AMinimisedWindowKeepsTheStoredGeometry)
{
    // Selects the configuration slot that the lambda below reads.
    form.state().indexDeviceConfig = 0;
    // Packed fields, read as copies.
    const auto stored = [this] {
        const shell::DeviceConfigBlock2& place = harness.configs.slot(0).block2;
        return std::array<int, 5>{place.top, place.left, place.height, place.width, place.windowState};
    };
    form.subWindow().setGeometry(10, 20, 700, 450);
    form.resize();
    const QRect pixels = form.subWindow().geometry();
    // The place is stored in twips, in the order top, left, height, width, state. A width of 700
    // pixels is stored as 10500. The geometry is read back from the window, so any adjustment made
    // to the requested rectangle is included.
    const std::array<int, 5> normal{pixels.top() * 15, pixels.left() * 15, pixels.height() * 15, pixels.width() * 15, 0};
    EXPECT_EQ(stored(), normal);

    form.subWindow().showMinimized();
    // A resize while minimised must not overwrite the slot; otherwise the window's normal place
    // would be lost.
    form.resize();
    EXPECT_EQ(stored(), normal);
}

TEST_F(PaneLayoutTest, TheStepToolsFollowTheWindowsWidth)
{
    engine.kind = 1;
    // Integer division gives 699 pixels, which is 10485 twips and just too narrow; 700 pixels
    // below is exactly the 10500 at which the tools appear.
    form.subWindow().resize(10499 / 15, 400);
    form.resize();
    for (const char* key : devicewindow::PaneGeometry::kStepTools)
        EXPECT_FALSE(toolVisible(key)) << key;
    form.subWindow().resize(10500 / 15, 400);
    form.resize();
    EXPECT_TRUE(toolVisible("ID_SecondDown"));
    EXPECT_TRUE(toolVisible("ID_GainViewVelUp"));
    // With this kind of channel the geometry leaves the acceleration tools undecided, so they are
    // still hidden from the narrow pass.
    EXPECT_FALSE(toolVisible("ID_GainViewAccUp"));
    EXPECT_TRUE(toolVisible("ID_FirstChannelDown"));
}

TEST_F(PaneLayoutTest, RotatingTurnsTheAmplitudeLabelsAndTakesTheGainsFromTheWidth)
{
    form.state().rotateEnabled = true;
    buildTraces();
    form.tools().setComboIndex(QStringLiteral("ID_Grid"), 2);
    form.setIDGrid(2);
    form.tools().setPressed(QStringLiteral("ID_Rotate"), true);
    form.setRotate(true);
    EXPECT_TRUE(plotter.Vertical());
    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    for (int i = 0; i < plotter.NumTraces(); ++i) {
        for (int row = 0; row <= 1; ++row) {
            for (const int side : {0, 1}) {
                // Orientation 2 is the turned text, 0 the upright one. A label and its shadow must
                // turn together.
                EXPECT_EQ(plotter.LabelTextOrientation(static_cast<std::int16_t>(gains.amplitudeLabelIndex(i, row, side))), 2);
                EXPECT_EQ(plotter.LabelTextOrientation(static_cast<std::int16_t>(gains.amplitudeLabelShadowIndex(i, row, side))), 2);
            }
        }
        EXPECT_FLOAT_EQ(plotter.TraceLabelOpacity(static_cast<std::int16_t>(i)), 1.0F);
    }
    // Once rotated, the amplitude runs along the width of the trace rectangle. A width of 600 with
    // 5 subdivisions gives 600 / 6 / 5 = 20.
    const float expected = static_cast<float>(plotter.TraceRectWidth()) / (2.0F * 3) / plotter.SubGridDivisionY();
    EXPECT_FLOAT_EQ(form.state().pixelXdiv, expected);

}

TEST_F(PaneLayoutTest, ARotationAskedForWhileOneRunsChangesNothing)
{
    form.state().rotateEnabled = true;
    buildTraces();
    form.tools().setComboIndex(QStringLiteral("ID_Grid"), 2);
    form.setIDGrid(2);
    form.tools().setPressed(QStringLiteral("ID_Rotate"), true);
    // The plotter repaints while the rotation runs; a second switch comes in from there.
    int nested = 0;
    const QMetaObject::Connection reentry = QObject::connect(&plotter, &plotter::PlotterCore::invalidated, [&] {
        // Only the first signal makes the nested call, so repaints that follow from it cannot
        // recurse.
        if (nested++ == 0)
            form.setRotate(false);
    });
    form.setRotate(true);
    // The lambda refers to locals of this test, so the connection must not outlive them.
    QObject::disconnect(reentry);
    // Without a signal during the rotation the nested call never happened and the checks below
    // would prove nothing.
    ASSERT_GT(nested, 0);
    EXPECT_TRUE(plotter.Vertical());
    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    EXPECT_EQ(plotter.LabelTextOrientation(static_cast<std::int16_t>(gains.amplitudeLabelIndex(0, 0, 0))), 2);
    EXPECT_FLOAT_EQ(
        form.state().pixelXdiv, static_cast<float>(plotter.TraceRectWidth()) / (2.0F * 3) / plotter.SubGridDivisionY());

    // Once it has ended, the next switch goes through.
    form.tools().setPressed(QStringLiteral("ID_Rotate"), false);
    form.setRotate(false);
    EXPECT_FALSE(plotter.Vertical());
    EXPECT_EQ(plotter.LabelTextOrientation(static_cast<std::int16_t>(gains.amplitudeLabelIndex(0, 0, 0))), 0);
}

// Records the strip's places as it slides.
class StripPlaces : public QObject {
public:
    // The filter sees events only while this object lives, so it has to stay in scope for the
    // whole slide.
    explicit StripPlaces(QWidget& strip) { strip.installEventFilter(this); }
    std::vector<int> tops;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends the move event after the position has changed, so y() is already the new place.
        // Returning false lets the strip handle the event as usual.
        if (event->type() == QEvent::Move)
            tops.push_back(static_cast<QWidget*>(watched)->y());
        return false;
    }
};

TEST_F(PaneLayoutTest, ThePagingStripSlidesInBelowTheTracesInFifteenSteps)
{
    buildTraces();
    QWidget& strip = form.frame().PictureScrollHorizontal();
    QWidget& traces = form.frame().PlotterTraces();
    // 30 pixels are 450 twips. Starting at 0 makes the jump to the first place a real move, which
    // is then recorded.
    strip.setGeometry(strip.x(), 0, strip.width(), 30);
    // Qt holds back move events for a hidden widget, so the strip has to be visible before the
    // slide.
    strip.show();
    const int scaleHeight = form.frame().scaleHeight();
    const int start = shell::twipsToPixels(scaleHeight - shell::pixelsToTwips(traces.y()));
    // Created after the strip is placed and shown, so those moves are not among the recorded ones.
    StripPlaces places(strip);
    form.scrollAnimation(true);
    EXPECT_TRUE(strip.isVisible());
    // 450 twips in steps of 30 twips: two pixels a step, the last one at the strip's height.
    std::vector<int> expected;
    // Sixteen places: the start and one after each of the fifteen steps. From a start of 400 they
    // run 400, 398 and so on down to 370.
    for (int step = 0; step <= 15; ++step)
        expected.push_back(start - 2 * step);
    EXPECT_EQ(places.tops, expected);
    EXPECT_EQ(traces.height(), shell::twipsToPixels(scaleHeight - 450));
}

TEST_F(PaneLayoutTest, ThePagingStripSlidesOutToTheBottomAndIsHidden)
{
    buildTraces();
    QWidget& strip = form.frame().PictureScrollHorizontal();
    QWidget& traces = form.frame().PlotterTraces();
    strip.resize(strip.width(), 30);
    strip.hide();
    // Brings the strip in first, so that the slide out starts from its full height.
    form.scrollAnimation(true);
    EXPECT_FALSE(strip.isHidden());
    const int scaleHeight = form.frame().scaleHeight();
    form.scrollAnimation(false);
    EXPECT_TRUE(strip.isHidden());
    // 450 twips in steps of 22 (22.5 to even): the last step that does not pass the bottom ends
    // 10 twips above it.
    EXPECT_EQ(strip.y(), shell::twipsToPixels(scaleHeight - 10));
    EXPECT_EQ(traces.height(), shell::twipsToPixels(scaleHeight - 10));
}

}  // namespace
}  // namespace devicewindowtest
