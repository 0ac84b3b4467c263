/*
 * Checks what setTraces builds from a trace count and a page length in seconds: traces with names,
 * colours and queues, one threshold cursor per trace, and the view length noted in the
 * configuration. The fixture presses the channel tools and selects a page length but builds no
 * traces, so a test that needs them calls setTraces first. The later tests change the built
 * plotter through channel toggles, thresholds and clearPlot, and read the effect from the plotter,
 * the window's state and its configuration.
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

// A field of a packed record, read as a value.
template <typename T>
T copyOfSetup(T value)
{
    // EXPECT_EQ binds its operands to const references, which a packed, possibly misaligned field
    // cannot offer; the by-value parameter makes the copy.
    return value;
}

class TraceSetupTest : public ::testing::Test {
protected:
    TraceSetupTest()
    {
        // Both must precede setTraces: a released tool hides its trace, and entry 6, one minute,
        // is the length used when the one asked for is zero or too long.
        form.pressAllChannels();
        form.initSecond(1, 6);
    }

    std::int32_t pageOf(int trace) const { return plotter.traces().at(static_cast<std::size_t>(trace))->queue().capacity() - 1; }

    // Declared first because members are initialised in declaration order and the references below
    // reach into it.
    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    plotter::PlotterCore& plotter = form.plotter();
    FakeEngine& engine = harness.engine();
};

TEST_F(TraceSetupTest, BuildsOneTracePerChannelNamedAndColouredByKind)
{
    form.setTraces(3, 10, 0);
    ASSERT_EQ(plotter.NumTraces(), 3);
    const QString labels[] = {QStringLiteral("NORTH"), QStringLiteral("EAST"), QStringLiteral("UP")};
    // OLE colours keep blue in the high byte and red in the low one: dark green, dark blue, dark
    // purple.
    const std::uint32_t colours[] = {0x00004000, 0x00400000, 0x00400040};
    for (std::int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pageOf(i), 1280);
        EXPECT_EQ(plotter.TraceLabelText(i), labels[i]);
        EXPECT_TRUE(plotter.TraceLabelFontBold(i));
        EXPECT_FLOAT_EQ(plotter.TraceLabelOpacity(i), 1.0F);
        EXPECT_EQ(plotter.TraceColor(i), colours[i]);
        EXPECT_EQ(plotter.TraceLabelColor(i), colours[i]);
        EXPECT_TRUE(plotter.TraceVisible(i));
    }
    EXPECT_FALSE(plotter.EmptyBarTransparent());
    EXPECT_EQ(plotter.EmptyBarColor(), 0x00C0FFC0U);
    EXPECT_EQ(plotter.TimeGainChange(), 500);
    EXPECT_TRUE(plotter.TraceAutoPosition());
    EXPECT_TRUE(plotter.ShowTraceLabels());
    EXPECT_EQ(form.state().channelsView, 3);
    EXPECT_DOUBLE_EQ(copyOfSetup(form.deviceConfig().block3.traceViewLength), 10);
}

TEST_F(TraceSetupTest, EachTraceGetsAHiddenThresholdCursorOnce)
{
    form.setTraces(3, 10, 0);
    ASSERT_EQ(plotter.NumSymmetricCursors(), 3);
    for (std::int16_t c = 0; c < 3; ++c) {
        EXPECT_EQ(plotter.CursorSymmetricColor(c), plotter.TraceColor(c));
        EXPECT_FALSE(plotter.CursorSymmetricVisible(c));
        EXPECT_FLOAT_EQ(plotter.CursorSymmetricOpacity(c), 0.75F);
        EXPECT_FLOAT_EQ(plotter.CursorSymmetricDeltaMin(c), 0.0F);
        EXPECT_FLOAT_EQ(plotter.CursorSymmetricDeltaMax(c), 1.0F);
        EXPECT_FLOAT_EQ(plotter.CursorSymmetricOffset(c), plotter.TraceBaselinePosition(c));
    }
    // setTraces has already made the cursors; running this again must not add a second set.
    form.initCursorBand();
    EXPECT_EQ(plotter.NumSymmetricCursors(), 3);
}

TEST_F(TraceSetupTest, AReleasedChannelToolHidesItsTraceInTheRebuild)
{
    // Releasing the tool comes before the build, which reads it: trace 0 is still created, but
    // hidden and left out of channelsView.
    form.tools().setPressed(QStringLiteral("ID_North_Hi"), false);
    form.setTraces(3, 10, 0);
    EXPECT_FALSE(plotter.TraceVisible(0));
    EXPECT_TRUE(plotter.TraceVisible(1));
    EXPECT_EQ(form.state().channelsView, 2);
}

TEST_F(TraceSetupTest, KeepingTheNumberOnAnEmptyPlotterChangesNothing)
{
    // A count of 0 means keep the present number, here none. The engine's page stays at 1024
    // samples, not the 1280 of ten seconds at 128.
    form.setTraces(0, 10, 0);
    EXPECT_EQ(plotter.NumTraces(), 0);
    EXPECT_EQ(engine.pageSamples, 1024);
}

TEST_F(TraceSetupTest, APageAboveTheSampleCapFallsBackToTheSelectedSeconds)
{
    engine.rate = 1024;
    // 3600 s at 1024 samples per second is 3686400 samples, over the cap, so the selected 60 s
    // applies: 61440. The configuration notes the 60 applied, not the 3600 asked for.
    form.setTraces(3, 3600, 0);
    EXPECT_EQ(pageOf(0), 61440);
    EXPECT_DOUBLE_EQ(copyOfSetup(form.deviceConfig().block3.traceViewLength), 60);
}

TEST_F(TraceSetupTest, ZeroSecondsTakesTheSelectedEntry)
{
    form.setTraces(3, 0, 0);
    EXPECT_EQ(pageOf(0), 60 * 128);
    EXPECT_DOUBLE_EQ(copyOfSetup(form.deviceConfig().block3.traceViewLength), 60);
}

TEST_F(TraceSetupTest, ChannelToolToggles)
{
    form.setTraces(3, 10, 0);
    shell::DeviceConfigBlock3& view = form.deviceConfig().block3;
    // Starting from an empty mask, a bit found later was set by the calls below. A hidden tool
    // changes neither mask nor count.
    view.channelMask = 0;
    form.tools().tool(QStringLiteral("ID_East_Hi")).setVisible(false);
    form.setIDChannel(QStringLiteral("ID_East_Hi"), 1);
    EXPECT_EQ(form.state().channelsView, 3);
    EXPECT_EQ(copyOfSetup(view.channelMask), 0);

    form.tools().tool(QStringLiteral("ID_Up_Hi")).setVisible(true);
    // The count is stepped, not taken anew from the traces: it goes from 3 to 4 though three
    // traces exist. Channel 2 sets bit 2, value 4.
    form.setIDChannel(QStringLiteral("ID_Up_Hi"), 2);
    EXPECT_EQ(form.state().channelsView, 4);
    EXPECT_EQ(copyOfSetup(view.channelMask), 4);

    form.tools().setPressed(QStringLiteral("ID_North_Hi"), false);
    // setIDChannel reads the tool's pressed state rather than flipping it, so the release has to
    // come first. Bit 0 was clear already and the mask stays 4.
    form.setIDChannel(QStringLiteral("ID_North_Hi"), 0);
    EXPECT_EQ(form.state().channelsView, 3);
    EXPECT_FALSE(plotter.TraceVisible(0));
    EXPECT_EQ(copyOfSetup(view.channelMask), 4);
}

TEST_F(TraceSetupTest, ClearPlotEmptiesThePlotter)
{
    form.setTraces(3, 10, 0);
    plotter.AddLabel(QStringLiteral("x"));
    plotter.AddBand(0);
    plotter.setGridVisible(true);
    plotter.setSubGridVisible(true);
    form.clearPlot();
    EXPECT_EQ(plotter.NumTraces(), 0);
    EXPECT_EQ(plotter.NumSymmetricCursors(), 0);
    EXPECT_EQ(plotter.NumSimpleCursors(), 0);
    EXPECT_EQ(plotter.NumBands(), 0);
    EXPECT_EQ(plotter.NumLabels(), 0);
    EXPECT_FALSE(plotter.GridVisible());
    EXPECT_FALSE(plotter.SubGridVisible());
    // The banner's label went with the others, so its index must not go on pointing into the
    // emptied list.
    EXPECT_EQ(form.banner().infoLabelIndex, -1);
}

TEST_F(TraceSetupTest, ColoursAreAppliedAgainAlsoWithoutTraces)
{
    form.deviceConfig().block2.display.backgroundColour = 0x00102030;
    form.applyColorPlot();
    EXPECT_EQ(plotter.BackColor(), 0x00102030U);
}

TEST_F(TraceSetupTest, ThresholdValuesOutsideTheChannelsAreIgnored)
{
    form.setTraces(3, 10, 0);
    // 64 and -1 match no trace; these calls have to return without touching state or cursors.
    form.setThresholdVisible(64, 1);
    form.setThresholdVisible(-1, 1);
    form.setThresholdDelta(64, 0.5F);
    form.setThresholdVisible(1, 1);
    EXPECT_EQ(form.state().channelThresholdVisible[1], 1);
    EXPECT_TRUE(plotter.CursorSymmetricVisible(1));
    // The delta is taken even though cursor 2 was never made visible.
    form.setThresholdDelta(2, 0.25F);
    EXPECT_FLOAT_EQ(plotter.CursorSymmetricDelta(2), 0.25F);
}

TEST_F(TraceSetupTest, FullScaleAndVelocityPerPixel)
{
    const std::array<float, 3> table{1.0F, 2.0F, 3.0F};
    form.setFS(table);
    EXPECT_EQ(form.fullScaleArray(), (std::vector<float>{1.0F, 2.0F, 3.0F}));
    EXPECT_FLOAT_EQ(form.getVxPixel(), 1.48e-5F);
    form.setVxPixel(2.0F);
    EXPECT_FLOAT_EQ(form.getVxPixel(), 2.0F);
}

}  // namespace
}  // namespace devicewindowtest
