/*
 * Clicks the tools that change how a window shows its traces: list steps, grid, rotation, full
 * screen, toolbars and the split line. Without allDevicesMode a command acts on this window and
 * the fleet's journal stays empty; with it, the command goes to the fleet and, apart from the
 * split line, leaves this window as it was. Results are read from the lists, the plotter, the
 * toolbars and the window state. Some tests carry tool states from one click to the next, so the
 * order of their steps matters.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/tools/ToolSet.h"
#include "plotter/widget/PlotterWidget.h"

#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

namespace devicewindowtest {
namespace {

class ViewCommandsTest : public EventsFixture {
public:
    // The operator's click: the tool takes the state, then the toolbar reports the click.
    void click(const char* key, bool pressedAfter = true)
    {
        form.tools().setPressed(QString::fromLatin1(key), pressedAfter, true);
    }
    // Places a list while the key flag is off, so that the change is not taken for the operator's.
    // The flag is set to true afterwards whatever it was before, so do not call this where keys
    // must stay off.
    void selectQuietly(const char* key, int index)
    {
        state.enableKeys = false;
        form.tools().setComboIndex(QString::fromLatin1(key), index);
        state.enableKeys = true;
    }
    int comboIndex(const char* key) { return tool(key).index(); }
    // The height of the trace pane's plotter in pixels.
    int plotterHeight() { return form.frame().PlotterTraces().height(); }
};

TEST_F(ViewCommandsTest, UpOnTheLastEntryChangesNothing)
{
    // Taken from the list itself, so the test holds for any number of entries but zero.
    const int last = static_cast<int>(tool("ID_Second").entries().size()) - 1;
    selectQuietly("ID_Second", last);
    QSignalSpy changes(&form.tools(), &shell::ToolSet::comboChanged);
    click("ID_SecondUp");
    EXPECT_EQ(comboIndex("ID_Second"), last);
    EXPECT_EQ(changes.size(), 0);
}

// A step tool acts on every click, whether the click leaves it pressed or released: the two clicks
// take the index from 3 to 2 and then to 1, with one notice each.
TEST_F(ViewCommandsTest, DownStepsTheVelocityListOnceAndTheWindowAppliesThatEntryOnce)
{
    selectQuietly("ID_GainViewVel", 3);
    // A value no list entry is expected to give, so that the first click has to replace it.
    state.measureVelXdiv = -1;
    QSignalSpy changes(&form.tools(), &shell::ToolSet::comboChanged);
    for (const bool pressedAfter : {true, false}) {
        SCOPED_TRACE(pressedAfter);
        const int before = comboIndex("ID_GainViewVel");
        // The spy collects over the whole loop and is emptied so that each click is counted alone.
        changes.clear();
        click("ID_GainViewVelDown", pressedAfter);
        EXPECT_EQ(comboIndex("ID_GainViewVel"), before - 1);
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(state.measureVelXdiv, form.getGainVelList(before - 1));
    }
    EXPECT_TRUE(harness.fleet.journal.isEmpty());
}

// In all-devices mode each key makes the one fleet call its command has, with the states read
// after the click, and nothing else.
struct FleetCase {
    const char* key;
    bool pressedAfter;
    // The one journal line expected, with the tool states already changed by the click in its
    // arguments.
    QString call;
};

TEST_F(ViewCommandsTest, InAllDevicesModeEachKeyMakesItsOneFleetCall)
{
    const FleetCase cases[] = {
        {"ID_SecondDown", true, "setUpDownAll(ID_Second, -1)"},
        {"ID_SecondUp", false, "setUpDownAll(ID_Second, 1)"},
        {"ID_GainViewVelDown", true, "setUpDownAll(ID_GainViewVel, -1)"},
        {"ID_GainViewVelUp", true, "setUpDownAll(ID_GainViewVel, 1)"},
        {"ID_GainViewAccDown", true, "setUpDownAll(ID_GainViewAcc, -1)"},
        {"ID_GainViewAccUp", true, "setUpDownAll(ID_GainViewAcc, 1)"},
        {"ID_GridDown", true, "setUpDownAll(ID_Grid, -1)"},
        {"ID_GridUp", true, "setUpDownAll(ID_Grid, 1)"},
        {"ID_GridDivision", true, "setGridShowAll(1, 0)"},
        {"ID_SubGridDivision", true, "setGridShowAll(1, 1)"},
        {"ID_GridDivision", false, "setGridShowAll(0, 1)"},
        {"ID_Rotate", true, "setRotateAll(1)"},
        {"ID_Rotate", false, "setRotateAll(0)"},
        {"ID_MovingTraces", true, "setMovingTracesAll(1)"},
        {"ID_ToolBarUpDown", true, "setToolBarHiddenAll(1)"},
        {"ID_ToolBarUpDown", false, "setToolBarHiddenAll(0)"},
        {"ID_Snapshot", true, "snapshotAll()"},
        {"ID_Back", true, "backViewAll()"},
        {"ID_Next", true, "nextViewAll()"},
    };
    // Both grid tools start released because the grid rows build on each other: pressing
    // ID_GridDivision gives (1, 0), pressing ID_SubGridDivision then gives (1, 1), and releasing
    // the first gives (0, 1). Moving one of these rows changes the expected numbers.
    press("ID_GridDivision", false);
    press("ID_SubGridDivision", false);
    harness.globals.allDevicesMode = true;
    const int seconds = comboIndex("ID_Second");
    for (const FleetCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.pressedAfter ? " pressed" : " released"));
        harness.fleet.journal.clear();
        engine.calls.clear();
        click(c.key, c.pressedAfter);
        EXPECT_EQ(harness.fleet.journal, QStringList{c.call});
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_FALSE(state.isFullScreen);
    }
    // The list, the toolbar and the images of this window are unchanged, so the commands did not
    // also act here.
    EXPECT_EQ(comboIndex("ID_Second"), seconds);
    EXPECT_FALSE(form.tools().toolBar(QStringLiteral("ToolBarTop2")).isHidden());
    EXPECT_TRUE(form.getAllImages().isEmpty());

    harness.fleet.journal.clear();
    // Full screen is recorded in a list of its own, not in the journal. The fleet gets true
    // although this click releases the tool.
    click("ID_FullScreen", false);
    EXPECT_EQ(harness.fleet.fullScreenAll, std::vector<bool>{true});
    EXPECT_TRUE(harness.fleet.journal.isEmpty());
    EXPECT_FALSE(state.isFullScreen);
}

TEST_F(ViewCommandsTest, FullScreenHidesTheFourToolbarsWhateverTheToolsState)
{
    // A child widget counts as visible only when its window is shown, which the check on
    // CommandNormalSize needs.
    form.showWindow();
    for (const bool pressedAfter : {true, false}) {
        SCOPED_TRACE(pressedAfter);
        // Leaves full screen first, so that the second click has to enter it again.
        form.fullScreen(false);
        click("ID_FullScreen", pressedAfter);
        for (const char* bar : {"ToolBarTop", "ToolBarRight", "ToolBarLeft", "ToolBarBottom"})
            EXPECT_TRUE(form.tools().toolBar(QString::fromLatin1(bar)).isHidden()) << bar;
        EXPECT_TRUE(form.frame().CommandNormalSize().isVisible());
        EXPECT_TRUE(state.isFullScreen);
    }
}

TEST_F(ViewCommandsTest, RotateMovingTracesGridAndUpperToolbarsActOnThisWindow)
{
    click("ID_Rotate", true);
    EXPECT_TRUE(form.plotter().Vertical());
    click("ID_Rotate", false);
    EXPECT_FALSE(form.plotter().Vertical());
    click("ID_MovingTraces", true);
    EXPECT_TRUE(form.plotter().Panning());
    click("ID_ToolBarUpDown", true);
    EXPECT_TRUE(form.tools().toolBar(QStringLiteral("ToolBarTop2")).isHidden());
    click("ID_ToolBarUpDown", false);
    EXPECT_FALSE(form.tools().toolBar(QStringLiteral("ToolBarTop2")).isHidden());
    // With the sub-grid tool released as well, turning the grid off must leave neither grid drawn.
    press("ID_SubGridDivision", false);
    click("ID_GridDivision", false);
    EXPECT_FALSE(form.plotter().GridVisible());
    EXPECT_FALSE(form.plotter().SubGridVisible());
    click("ID_GridDivision", true);
    EXPECT_TRUE(form.plotter().GridVisible());
    EXPECT_TRUE(harness.fleet.journal.isEmpty());
}

// The split line from a start value after one click, clamped into 0..1.
struct SplitCase {
    float start;
    const char* key;
    float after;
};

// Up lowers the value and down raises it: 0.05 less a tenth stops at 0, 0.95 plus a tenth stops at
// 1, and 0.5 becomes 0.6.
TEST_F(ViewCommandsTest, TheSplitLineMovesByATenthAndStopsAtBothEnds)
{
    form.setEnabledWindowAlarm(true);
    form.showWindow();
    for (const SplitCase& c : {SplitCase{0.05F, "ID_HorizontalUp", 0.0F}, SplitCase{0.95F, "ID_HorizontalDown", 1.0F},
             SplitCase{0.5F, "ID_HorizontalDown", 0.6F}}) {
        SCOPED_TRACE(c.key);
        state.lineHorizontalValue = c.start;
        click(c.key);
        EXPECT_FLOAT_EQ(state.lineHorizontalValue, c.after);
    }
    float start = 0.7F;
    form.setLineHorizontalValue(start);
    // Line and height are read before the click, because the checks below compare how far they
    // moved.
    const int lineBefore = form.frame().surface().splitLine();
    const int tracesBefore = plotterHeight();
    click("ID_HorizontalUp");
    // The sum is done in double and then narrowed to float, which may differ in the last digit
    // from plain float arithmetic.
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, static_cast<float>(0.7F - 0.1));
    const double tenth = form.frame().surface().height() * 0.1;
    // Two pixels of tolerance leave room for rounding to whole pixels.
    EXPECT_NEAR(lineBefore - form.frame().surface().splitLine(), tenth, 2.0);
    // The traces lie above the line, so moving it up makes their plotter lower.
    EXPECT_LT(plotterHeight(), tracesBefore);
}

// Unlike the list steps, this command moves its own window first and then sends the fleet the
// resulting position, not a step: from 0.5 the fleet gets the window's new value near 0.6.
TEST_F(ViewCommandsTest, InAllDevicesModeTheFleetGetsTheWindowsLineAlreadyMoved)
{
    form.setEnabledWindowAlarm(true);
    state.lineHorizontalValue = 0.5F;
    harness.globals.allDevicesMode = true;
    click("ID_HorizontalDown");
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, static_cast<float>(0.5F + 0.1));
    EXPECT_EQ(harness.fleet.journal, QStringList{QStringLiteral("setHorizontalAll(%1)").arg(double{state.lineHorizontalValue})});
}

TEST_F(ViewCommandsTest, WithoutTheAlarmPaneTheSplitToolsAreHidden)
{
    form.setEnabledWindowAlarm(false);
    form.showWindow();
    form.resize();
    EXPECT_FALSE(tool("ID_HorizontalUp").isVisible());
    EXPECT_FALSE(tool("ID_HorizontalDown").isVisible());
    // Enabling the pane must bring both tools back by itself, without another call to resize().
    form.setEnabledWindowAlarm(true);
    EXPECT_TRUE(tool("ID_HorizontalUp").isVisible());
    EXPECT_TRUE(tool("ID_HorizontalDown").isVisible());
}

}  // namespace
}  // namespace devicewindowtest
