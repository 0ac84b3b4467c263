/*
 * Checks how a window turns its scale per division into trace gains, how it divides the grid in
 * time and amplitude, and which amplitude labels it makes and shows. Tests build the traces or
 * open a device, change a scale, a division count or a tool through the form, and read the result
 * from the plotter and the form's state. Labels are found by trace, inner line k and side, 0 above
 * the baseline and 1 below; an index of -1 means there is none. Label places depend on the
 * baselines, so tests that measure them first wait for the traces to stop moving.
 */
#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "plotter/objects/labels/Label.h"

#include <QFontMetrics>
#include <QTest>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace devicewindowtest {
namespace {

using plotter::PlotterEnums;

class GainsAndGridTest : public PanesFixture {
protected:
    GainsAndGridTest() { placeWindow(800, 500); }

    // Gives an empty string when nothing is selected. The entries begin with a blank, so expected
    // texts need it too.
    QString selected(const char* key) const
    {
        const shell::Tool& tool = form.tools().tool(QString::fromLatin1(key));
        return tool.index() < 0 ? QString() : tool.entries().at(tool.index());
    }
    // The baselines move to their places once the traces are made.
    void waitForTheTracesToSettle() const
    {
        // A fatal assertion leaves only this helper: a test that calls it goes on after a
        // time-out, with the failure recorded.
        ASSERT_TRUE(QTest::qWaitFor([this] { return plotter.animSteps() == 0; }, 30000));
    }
    // The height of a line of the first amplitude label.
    double lineHeight() const
    {
        // Trace 0 must have an amplitude label when this is called, since its font is what gets
        // measured.
        const auto label = static_cast<std::int16_t>(form.gains().amplitudeLabelIndex(0, 0, 0));
        return QFontMetrics(std::dynamic_pointer_cast<plotter::Label>(plotter.findLabel(label))->font()).height();
    }
    // Rows along the amplitude axis a label takes with its shadow, end excluded.
    std::pair<double, double> rows(std::int16_t label) const
    {
        // The label is centred on its offset, and the extra row is the shadow's. With a line
        // height of 15 and the centre at 100, it takes rows 93 up to but not including 109.
        const double top = plotter.offsetToPixelY(plotter.LabelOffsetY(label)) - std::floor(lineHeight() / 2);
        return {top, top + lineHeight() + 1};
    }
    int visibleLabels() const
    {
        int count = 0;
        for (std::int16_t i = 0; i < plotter.NumLabels(); ++i)
            count += plotter.LabelVisible(i) ? 1 : 0;
        return count;
    }
};

TEST_F(GainsAndGridTest, TheScaleListsRunFromOneMicroToOneHundredMilliAndTenMilliToOneKilo)
{
    buildTraces();
    EXPECT_EQ(form.tools().tool(QStringLiteral("ID_GainViewVel")).entries(),
        QStringList({" 1 µm/s /div", " 2.5 µm/s /div", " 5 µm/s /div", " 10 µm/s /div", " 25 µm/s /div",
            " 50 µm/s /div", " 100 µm/s /div", " 250 µm/s /div", " 500 µm/s /div", " 1 mm/s /div", " 2.5 mm/s /div",
            " 5 mm/s /div", " 10 mm/s /div", " 25 mm/s /div", " 50 mm/s /div", " 100 mm/s /div"}));
    EXPECT_EQ(form.tools().tool(QStringLiteral("ID_GainViewAcc")).entries(),
        QStringList({" 10 mm/s² /div", " 25 mm/s² /div", " 50 mm/s² /div", " 100 mm/s² /div", " 250 mm/s² /div",
            " 500 mm/s² /div", " 1 m/s² /div", " 2.5 m/s² /div", " 5 m/s² /div", " 10 m/s² /div", " 25 m/s² /div",
            " 50 m/s² /div", " 100 m/s² /div", " 250 m/s² /div", " 500 m/s² /div", " 1 km/s² /div"}));
    EXPECT_EQ(selected("ID_GainViewVel"), QStringLiteral(" 25 µm/s /div"));
}

TEST_F(GainsAndGridTest, AStoredScaleBetweenEntriesSelectsTheNextAndKeepsItsValue)
{
    buildTraces();
    // 3 µm/s lies between the entries 2.5 and 5, so the list selects the larger one, while the
    // gain still divides by the exact 3. The acceleration 0.25 is the entry of 250 mm/s² itself.
    form.state().measureVelXdiv = 0.000003F;
    form.setGainValue(0.000003F, 0.25F);
    EXPECT_EQ(selected("ID_GainViewVel"), QStringLiteral(" 5 µm/s /div"));
    EXPECT_EQ(selected("ID_GainViewAcc"), QStringLiteral(" 250 mm/s² /div"));
    form.gainMoving();
    EXPECT_FLOAT_EQ(plotter.TraceGain(0), form.state().pixelXdiv / 0.000003F);

    // 1 m/s and 5000 m/s² lie past the last entries, 100 mm/s and 1 km/s², so both lists keep the
    // selection they had.
    form.setGainValue(1.0F, 5000.0F);
    EXPECT_EQ(selected("ID_GainViewVel"), QStringLiteral(" 5 µm/s /div"));
    EXPECT_EQ(selected("ID_GainViewAcc"), QStringLiteral(" 250 mm/s² /div"));
}

TEST_F(GainsAndGridTest, OneDivisionIsASubGridCellOfHalfATraceBand)
{
    engine.channelCount = 2;
    engine.kinds = {0, 6};
    buildTraces();
    devicewindow::WindowState& state = form.state();
    state.measureVelXdiv = 0.00001F;
    state.measureAccXdiv = 0.5F;
    state.gridDivisionY = 4;
    state.subGridDivisionY = 2;
    struct Case {
        bool subGrid;
        float pixelXdiv;
    };
    // On the fixed 400-pixel area two traces have bands of 200. Four grid divisions make 100
    // pixels each, half a band, and two sub-divisions make 50. Without the sub-grid the whole 100
    // is one division. The first channel is scaled by the velocity, 50 / 0.00001, the second by
    // the acceleration, 50 / 0.5.
    for (const Case& c : {Case{true, 50.0F}, Case{false, 100.0F}}) {
        form.setGridShow(true, c.subGrid);
        plotter.setTraceRect(QRect(0, 0, 600, 400));
        form.gainMoving();
        EXPECT_FLOAT_EQ(state.pixelXdiv, c.pixelXdiv);
        EXPECT_FLOAT_EQ(plotter.TraceGain(0), c.pixelXdiv / 0.00001F);
        EXPECT_FLOAT_EQ(plotter.TraceGain(1), c.pixelXdiv / 0.5F);
    }
}

TEST_F(GainsAndGridTest, TheTimeGridFollowsThePageLength)
{
    buildTraces();
    struct Case {
        int entry;
        std::int16_t gridStyle;
        std::int32_t gridDivisionX;
        std::int16_t subGridStyle;
        std::int32_t subGridDivisionX;
    };
    // Sub-divisions are counted within a grid division, so entry 6 cuts the page into 5 * 12 = 60
    // cells.
    const Case cases[] = {{10, PlotterEnums::DASHDOTDOT, 1, PlotterEnums::DASHDOT, 2},
        {9, PlotterEnums::DASHDOT, 30, PlotterEnums::DASH, 2}, {8, PlotterEnums::DASHDOT, 10, PlotterEnums::DASH, 2},
        {7, PlotterEnums::DASHDOT, 5, PlotterEnums::DASH, 5}, {6, PlotterEnums::DASHDOT, 5, PlotterEnums::DASH, 12},
        {2, PlotterEnums::DASH, 5, PlotterEnums::DOT, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        form.setSecond(static_cast<std::int16_t>(c.entry));
        // Colours that setGrid would not choose. Entry 10 has to leave them as they are, and the
        // other entries listed have to replace them with the greys.
        plotter.setGridColor(0x00123456);
        plotter.setSubGridColor(0x00654321);
        form.setGrid();
        EXPECT_EQ(plotter.GridStyle(), c.gridStyle);
        EXPECT_EQ(form.state().gridDivisionX, c.gridDivisionX);
        EXPECT_EQ(plotter.SubGridStyle(), c.subGridStyle);
        EXPECT_EQ(form.state().subGridDivisionX, c.subGridDivisionX);
        const bool hour = c.entry == 10;
        EXPECT_EQ(plotter.GridColor(), hour ? 0x00123456U : 0x00808080U);
        EXPECT_EQ(plotter.SubGridColor(), hour ? 0x00654321U : 0x00C0C0C0U);
    }
}

TEST_F(GainsAndGridTest, TheGridToolsPutTheirDivisionsOnThePlotter)
{
    buildTraces();
    devicewindow::WindowState& state = form.state();
    state.gridDivisionX = 5;
    state.gridDivisionY = 6;
    state.subGridDivisionX = 12;
    state.subGridDivisionY = 3;
    plotter.setBackColor(0x00102030);
    struct Case {
        bool grid, subGrid;
        std::int16_t gridX, gridY, subX, subY;
        std::uint32_t gridColour;
    };
    const std::uint32_t grey = devicewindow::TraceGainsAndGrid::kGridGrey;
    // With the grid off, the sub-grid has to cover the whole area alone, so its counts are
    // multiplied: 5 * 12 = 60 across and 6 * 3 = 18 up. The grid stays visible with one division
    // and takes the background colour instead.
    const Case cases[] = {{true, true, 5, 6, 12, 3, grey}, {true, false, 5, 6, 1, 1, grey},
        {false, true, 1, 1, 60, 18, 0x00102030}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid << c.subGrid);
        form.setGridShow(c.grid, c.subGrid);
        EXPECT_EQ(plotter.GridDivisionX(), c.gridX);
        EXPECT_EQ(plotter.GridDivisionY(), c.gridY);
        EXPECT_EQ(plotter.SubGridDivisionX(), c.subX);
        EXPECT_EQ(plotter.SubGridDivisionY(), c.subY);
        EXPECT_EQ(plotter.GridColor(), c.gridColour);
        EXPECT_TRUE(plotter.GridVisible());
        EXPECT_TRUE(plotter.SubGridVisible());
        EXPECT_EQ(form.tools().tool(QStringLiteral("ID_GridDivision")).isPressed(), c.grid);
        EXPECT_EQ(form.tools().tool(QStringLiteral("ID_SubGridDivision")).isPressed(), c.subGrid);
    }
    form.setGridShow(false, false);
    EXPECT_FALSE(plotter.GridVisible());
    EXPECT_FALSE(plotter.SubGridVisible());
    EXPECT_EQ(plotter.SubGridDivisionX(), 60);
    EXPECT_EQ(plotter.GridColor(), 0x00102030U);
}

TEST_F(GainsAndGridTest, DivisionsOutsideThePlottersRangeAreBroughtIntoIt)
{
    buildTraces();
    // No divisions at all still puts one on the plotter, the least it takes.
    form.setAmplitudeLabels(0, 0.00001F, 0.5F);
    EXPECT_EQ(plotter.SubGridDivisionY(), 1);
    devicewindow::WindowState& state = form.state();
    state.subGridDivisionX = 600;
    state.gridDivisionX = 60;
    // With the grid off the product would be 60 * 600 = 36000, which is held at the plotter's
    // limit of 1000.
    form.setGridShow(false, true);
    EXPECT_EQ(plotter.SubGridDivisionX(), 1000);
}

// Tall enough for every label to stand clear of the others.
TEST_F(GainsAndGridTest, AmplitudeLabelsStandAtTheInnerDivisionLines)
{
    placeWindow(800, 1000);
    engine.kinds = {0, 6, 2};
    buildTraces();
    waitForTheTracesToSettle();
    form.setAmplitudeLabels(3, 0.0000025F, 0.5F);
    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    // Half of one trace's band, with the axis running from 0 to 1: three traces give 1/6. Three
    // divisions cut that into steps of 1/18, so the labels stand 1/18 and 2/18 from the baseline.
    const float half = 1.0F / (2.0F * 3);
    const QString velocity[2][2] = {{"  +2.5 µm/s  ", "  +5 µm/s  "}, {"  -2.5 µm/s  ", "  -5 µm/s  "}};
    const QString acceleration[2][2] = {{"  +500 mm/s²  ", "  +1 m/s²  "}, {"  -500 mm/s²  ", "  -1 m/s²  "}};
    for (int trace : {0, 1}) {
        const float baseline = plotter.TraceBaselinePosition(static_cast<std::int16_t>(trace));
        for (int side : {0, 1}) {
            // Three divisions have two inner lines on a side. The outer edge of the band gets no
            // label.
            for (int k : {0, 1}) {
                SCOPED_TRACE(testing::Message() << trace << side << k);
                const auto label = static_cast<std::int16_t>(gains.amplitudeLabelIndex(trace, k, side));
                const auto shadow = static_cast<std::int16_t>(gains.amplitudeLabelShadowIndex(trace, k, side));
                EXPECT_EQ(plotter.LabelText(label), trace == 0 ? velocity[side][k] : acceleration[side][k]);
                EXPECT_EQ(plotter.LabelText(shadow), plotter.LabelText(label));
                const float step = half / 3 * static_cast<float>(k + 1);
                EXPECT_FLOAT_EQ(plotter.LabelOffsetY(label), side == 0 ? baseline + step : baseline - step);
                EXPECT_EQ(plotter.LabelColor(shadow), 0x00FFFFFFU);
                EXPECT_EQ(plotter.LabelPixelFromOffsetX(shadow), 1);
                EXPECT_TRUE(plotter.LabelVisible(label));
            }
        }
    }
}

// Five divisions on a window too low for them: the labels shown stand apart, clear of the
// time labels along the bottom (a line high), and the outermost above each baseline are among
// them; a taller window shows them all again.
TEST_F(GainsAndGridTest, OnlyTheLabelsThatStandApartAreShownTheOutermostFirst)
{
    buildTraces();
    waitForTheTracesToSettle();
    form.tools().setComboIndex(QStringLiteral("ID_Grid"), 4);
    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    struct Case {
        int height;
        bool all;
    };
    // The low window comes twice, so that labels are seen to hide again after the tall one has
    // shown them all.
    for (const Case& c : {Case{500, false}, Case{1400, true}, Case{500, false}}) {
        SCOPED_TRACE(c.height);
        placeWindow(800, c.height);
        // The row of time labels counts as taken from the start, so an amplitude label reaching
        // into it fails like one that overlaps its neighbour.
        std::vector<std::pair<double, double>> taken{{plotter.offsetToPixelY(0) - lineHeight(), plotter.offsetToPixelY(0) + 1}};
        int hidden = 0;
        for (std::int16_t trace = 0; trace < 3; ++trace) {
            for (int side : {0, 1}) {
                for (int k = 0; k < 4; ++k) {
                    SCOPED_TRACE(testing::Message() << trace << side << k);
                    const auto label = static_cast<std::int16_t>(gains.amplitudeLabelIndex(trace, k, side));
                    const auto shadow = static_cast<std::int16_t>(gains.amplitudeLabelShadowIndex(trace, k, side));
                    EXPECT_EQ(plotter.LabelVisible(shadow), plotter.LabelVisible(label));
                    if (!plotter.LabelVisible(label)) {
                        ++hidden;
                        continue;
                    }
                    const auto span = rows(label);
                    // Two spans overlap when each begins before the other ends. Ends are excluded,
                    // so rows 93 to 109 and 109 to 125 may touch.
                    for (const auto& other : taken)
                        EXPECT_FALSE(span.first < other.second && other.first < span.second);
                    taken.push_back(span);
                }
            }
            // Of the four inner lines, k = 3 on side 0 is the outermost above the baseline, and it
            // must survive the thinning for each trace.
            EXPECT_TRUE(plotter.LabelVisible(static_cast<std::int16_t>(gains.amplitudeLabelIndex(trace, 3, 0))));
        }
        EXPECT_EQ(hidden == 0, c.all) << hidden;
    }
}

// However short the pane, a label shown lies whole on it and leaves every trace's line clear; a
// tall one shows them all.
TEST_F(GainsAndGridTest, NoLabelIsShownOverATracesLineOrPastThePane)
{
    buildTraces();
    waitForTheTracesToSettle();
    const devicewindow::TraceGainsAndGrid& gains = form.gains();
    for (const int height : {900, 400, 300, 250, 200, 180}) {
        SCOPED_TRACE(height);
        placeWindow(800, height);
        const double top = plotter.offsetToPixelY(1);
        const double bottom = plotter.offsetToPixelY(0) + 1;
        int shown = 0;
        for (std::int16_t trace = 0; trace < 3; ++trace) {
            for (int side : {0, 1}) {
                for (int k = 0; k < 2; ++k) {
                    const auto label = static_cast<std::int16_t>(gains.amplitudeLabelIndex(trace, k, side));
                    if (!plotter.LabelVisible(label))
                        continue;
                    SCOPED_TRACE(testing::Message() << trace << side << k);
                    ++shown;
                    const auto span = rows(label);
                    EXPECT_GE(span.first, top);
                    EXPECT_LE(span.second, bottom);
                    for (std::int16_t other = 0; other < 3; ++other) {
                        // The baseline is rounded to the pixel row it is drawn on, and a label may
                        // end just above that row but not cover it.
                        const int line = qRound(plotter.offsetToPixelY(plotter.TraceBaselinePosition(other)));
                        EXPECT_FALSE(span.first <= line && line < span.second) << "over the line of trace " << other;
                    }
                }
            }
        }
        if (height == 900) {
            EXPECT_EQ(shown, 12) << "a tall pane shows them all";
        }
    }
}

TEST_F(GainsAndGridTest, TwoVisibleTracesOfThreeDivisionsCarrySixteenLabels)
{
    buildTraces();
    form.tools().setPressed(QStringLiteral("ID_Up_Hi"), false);
    form.setIDChannel(QStringLiteral("ID_Up_Hi"), 2);
    form.banner().initInfoLabel();
    form.setAmplitudeLabels(3, 0.00001F, 0.5F);
    // Two traces with two sides, two inner lines and a label with its shadow make 2 * 2 * 2 * 2 =
    // 16. The other ten are the time labels.
    EXPECT_EQ(plotter.NumLabels(), 16 + 10);
    // Making the amplitude labels anew removes the banner's labels as well, so its index must go
    // back to -1 rather than point at another label.
    EXPECT_EQ(form.banner().infoLabelIndex, -1);
    EXPECT_EQ(form.state().gridDivisionY, 4);
    EXPECT_EQ(form.state().subGridDivisionY, 3);
}

TEST_F(GainsAndGridTest, LabelsAreMadeButNotShownWhenTheConfigurationSaysSo)
{
    buildTraces();
    form.deviceConfig().block3.display.amplitudeLabelsShown = 0;
    // All 3 * 2 * 2 * 2 = 24 labels exist with valid indices but stay hidden, which leaves the ten
    // time labels in view.
    form.setAmplitudeLabels(3, 0.00001F, 0.5F);
    EXPECT_EQ(plotter.NumLabels(), 24 + 10);
    EXPECT_GE(form.gains().amplitudeLabelIndex(2, 1, 1), 0);
    EXPECT_EQ(visibleLabels(), 10);

    // A single division has no inner line, so no amplitude label is made.
    form.setAmplitudeLabels(1, 0.00001F, 0.5F);
    EXPECT_EQ(plotter.NumLabels(), 10);
    EXPECT_EQ(form.gains().amplitudeLabelIndex(0, 0, 0), -1);
}

TEST_F(GainsAndGridTest, WithoutAVisibleTraceTheLabelsStayAsTheyAre)
{
    buildTraces();
    // Points the form at slot 0, so that the division count it stores can be read back at the end.
    form.state().indexDeviceConfig = 0;
    form.setAmplitudeLabels(2, 0.00001F, 0.5F);
    const std::int16_t labels = plotter.NumLabels();
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i)
        plotter.setTraceVisible(i, false);
    ASSERT_EQ(plotter.NumTracesVisible(), 0);
    // With no trace in view the call must change neither the labels nor the stored count, which
    // stays at the 2 from the call before.
    form.setAmplitudeLabels(4, 0.001F, 1.0F);
    EXPECT_EQ(plotter.NumLabels(), labels);
    EXPECT_EQ(harness.configs.slot(0).block3.subGridDivisions, 2);
}

TEST_F(GainsAndGridTest, AnUnusableStoredScaleBindsWithTheDefault)
{
    harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig& config) {
        // Gains are pixels divided by this scale, so a zero would make them infinite. Binding has
        // to put in the default and write it to the configuration as well as the state.
        config.block3.velocityPerDivision = 0;
        config.block2.width = 9000;
        config.block2.height = 6000;
    });
    ASSERT_EQ(harness.open(), 0);
    EXPECT_FLOAT_EQ(harness.boundConfig().block3.velocityPerDivision, 0.000001F);
    EXPECT_FLOAT_EQ(form.state().measureVelXdiv, 0.000001F);
    for (std::int16_t i = 0; i < plotter.NumTraces(); ++i)
        EXPECT_TRUE(std::isfinite(plotter.TraceGain(i))) << i;
    EXPECT_EQ(harness.log.lines.filter(QStringLiteral("replaced by")).size(), 1)
        << harness.log.lines.join(u'\n').toStdString();
}

TEST_F(GainsAndGridTest, TheChannelCountListKeepsItsSelectionWhileItIsAnEntry)
{
    buildTraces();
    shell::Tool& channels = form.tools().tool(QStringLiteral("ID_Channels"));
    const auto refill = [&](int total) {
        // The list's own handler would change the traces in view: it must stay quiet.
        form.state().channelsView = 9;
        form.gains().setChannels(total);
        EXPECT_EQ(form.state().channelsView, 9);
    };
    refill(3);
    EXPECT_EQ(channels.entries(), QStringList({" 1 Ch.", " 2 Ch.", " 3 Ch."}));
    EXPECT_EQ(channels.index(), 0);
    form.tools().setComboIndex(QStringLiteral("ID_Channels"), 1);
    // Refilling the list must not switch the tool on again.
    channels.setEnabled(false);

    struct Case {
        int total;
        int entries;
        int selected;
    };
    // The cases build on one another. Two entries keep the second selected; totals of 0 and -1
    // leave the list untouched; one entry removes the selected one, so the first is taken; four
    // entries keep that first one.
    const Case cases[] = {{2, 2, 1}, {0, 2, 1}, {-1, 2, 1}, {1, 1, 0}, {4, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        refill(c.total);
        EXPECT_EQ(channels.entries().size(), c.entries);
        EXPECT_EQ(channels.index(), c.selected);
        EXPECT_FALSE(channels.isEnabled());
    }
}

TEST_F(GainsAndGridTest, ChannelListsFromTraceLabelsSelectTheDefaultsQuietly)
{
    buildTraces();
    const QStringList names{QStringLiteral("NORTH"), QStringLiteral("EAST"), QStringLiteral("UP")};
    shell::Tool& channels = form.tools().tool(QStringLiteral("ID_Channels"));
    shell::Tool& first = form.tools().tool(QStringLiteral("ID_FirstChannel"));
    first.setEnabled(false);
    // A wrong value put in on purpose, so that the 5 checked below shows the time grid was set
    // again.
    form.state().gridDivisionX = 1;
    // The last two arguments are list positions counted from zero, while the state counts from
    // one: 1 becomes two channels in view, and 2 becomes first channel 3.
    form.gains().initChannel(3, names, 1, 2);
    EXPECT_EQ(channels.entries(), QStringList({" 1 Ch.", " 2 Ch.", " 3 Ch."}));
    EXPECT_EQ(channels.index(), 1);
    EXPECT_EQ(first.entries(), QStringList({" NORTH", " EAST", " UP"}));
    EXPECT_EQ(first.index(), 2);
    EXPECT_TRUE(first.isEnabled());
    EXPECT_EQ(form.state().channelsView, 2);
    EXPECT_EQ(form.state().firstChannelView, 3);
    EXPECT_TRUE(form.state().enableKeys);
    // The time grid of the page selected, one minute.
    EXPECT_EQ(form.state().gridDivisionX, 5);

    // Defaults past the lists leave the selections as the refill left them; the first-channel
    // list holds no more entries than there are names.
    form.gains().initChannel(5, names, 7, 9);
    // Five channels but three names give lists of different lengths. Positions 7 and 9 select
    // nothing, yet the state still takes them as 8 and 10.
    EXPECT_EQ(channels.entries().size(), 5);
    EXPECT_EQ(channels.index(), 1);
    EXPECT_EQ(first.entries(), QStringList({" NORTH", " EAST", " UP"}));
    EXPECT_EQ(form.state().channelsView, 8);
    EXPECT_EQ(form.state().firstChannelView, 10);
}

}  // namespace
}  // namespace devicewindowtest
