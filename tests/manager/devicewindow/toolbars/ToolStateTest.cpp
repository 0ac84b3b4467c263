/*
 * Checks how the form's toolbar tools follow the engine and the window. A test sets values on the
 * fake engine, the window state or the harness, calls a refresh such as checkButton or
 * updateChannelTools, and reads back which tools are enabled, pressed, visible or filled. Channel
 * groups are a sum of bits: High 1, Low 2, Accelerometer 4, Trigger 8. updateChannelTools spreads
 * the engine's sum over the tools, while checkAndSendChannels sends the sum of the tool values and
 * then shows what the engine reports. Calls to the threshold dialog are compared through the
 * journal.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/shell/common/ProgramGlobals.h"
#include "plotter/core/PlotterCore.h"

#include <QComboBox>

namespace devicewindowtest {
namespace {

// Each of these holds one bit of the channel sum; they are expected to lock and unlock together.
const char* const kGroupTools[] = {"ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger"};
const char* const kSettingCombos[] = {"ID_Freq", "ID_Duration", "ID_SiteNumber"};
// The tools a transfer disables.
const char* const kTransferTools[] = {"ID_Acquire", "ID_Radio", "ID_SaveOnZelvark", "ID_SaveOnFile", "ID_ExpFile",
    "ID_ViewTraces", "ID_SetAlarms", "ID_SetClock", "ID_Site", "ID_Alias", "ID_High", "ID_Low", "ID_Accelerometer",
    "ID_Trigger", "ID_SiteNumber", "ID_Freq", "ID_Duration"};

class ToolStateTest : public EventsFixture {
public:
    // Takes a braced list written at the call; expectAll serves the named arrays, which do not
    // convert to an initializer_list. The key is streamed so that a failure inside the loop tells
    // which tool it was.
    void expectEnabled(std::initializer_list<const char*> keys, bool on)
    {
        for (const char* key : keys)
            EXPECT_EQ(enabled(key), on) << key;
    }
    void expectAll(std::span<const char* const> keys, bool on)
    {
        for (const char* key : keys)
            EXPECT_EQ(enabled(key), on) << key;
    }
    // Sets the value only. Whether the button is pressed is separate, so tests that choose a group
    // also call press.
    void setValue(const char* key, int value) { tool(key).setValue(value); }
};

TEST_F(ToolStateTest, IdleWithTheRadioLinkedToTheFirstModule)
{
    engine.radioFlag = true;
    engine.linkedModule = 1;
    // Both start pressed so that the refresh has something to release.
    press("ID_Acquire", true);
    press("ID_ViewTraces", true);
    form.checkButton();
    EXPECT_TRUE(pressed("ID_Radio"));
    // Pressed and enabled are independent: this tool shows as on but cannot be clicked.
    EXPECT_TRUE(pressed("ID_SaveOnZelvark"));
    EXPECT_FALSE(enabled("ID_SaveOnZelvark"));
    EXPECT_FALSE(pressed("ID_Acquire"));
    EXPECT_EQ(tool("ID_Acquire").caption(), QStringLiteral("Run "));
    expectEnabled({"ID_Acquire", "ID_SetClock", "ID_Import", "ID_ImportSiteNumber", "ID_SetAlarms", "ID_Site",
                      "ID_Alias", "ID_Freq", "ID_Duration", "ID_SiteNumber"},
        true);
    expectAll(kGroupTools, true);
    for (const char* key : {"ID_ViewTraces", "ID_SaveOnFile"}) {
        EXPECT_FALSE(pressed(key)) << key;
        EXPECT_FALSE(enabled(key)) << key;
    }

    // The engine is as idle as before, but the radio is now linked to module 3 instead of 1, which
    // locks the run, clock, setting and group tools.
    engine.linkedModule = 3;
    form.checkButton();
    expectEnabled({"ID_Acquire", "ID_SetClock", "ID_Freq", "ID_Duration", "ID_SiteNumber"}, false);
    expectAll(kGroupTools, false);
    EXPECT_TRUE(enabled("ID_Radio"));
}

TEST_F(ToolStateTest, AcquiringWithTheRadioOff)
{
    engine.acquiringFlag = true;
    // Of the tools checked, only ID_ViewTraces depends on this flag. With true first, the second
    // round must also release the button that the first one pressed.
    for (const bool transmitting : {true, false}) {
        engine.transmittingFlag = transmitting;
        form.checkButton();
        EXPECT_TRUE(pressed("ID_Acquire"));
        EXPECT_TRUE(enabled("ID_Acquire"));
        EXPECT_EQ(tool("ID_Acquire").caption(), QStringLiteral("Stop"));
        expectEnabled({"ID_SetAlarms", "ID_SetClock", "ID_Site", "ID_Alias", "ID_Import", "ID_ImportSiteNumber",
                          "ID_Radio"},
            false);
        expectAll(kGroupTools, false);
        expectAll(kSettingCombos, false);
        EXPECT_TRUE(enabled("ID_ViewTraces"));
        EXPECT_EQ(pressed("ID_ViewTraces"), transmitting);
    }
}

TEST_F(ToolStateTest, ATransferHoldsTheChannelToolsUntilItEnds)
{
    // All twelve bits are set, so no channel is masked out and the differences below come from the
    // groups alone.
    form.deviceConfig().block3.channelMask = 0xFFF;
    form.checkButton();
    state.downloading = true;
    // The engine moves to the accelerometer group in mid-transfer. While downloading is set, the
    // refresh keeps showing the old High group and its channel tools.
    engine.kind = 4;
    form.checkButton();
    expectAll(kTransferTools, false);
    EXPECT_TRUE(pressed("ID_High"));
    EXPECT_FALSE(pressed("ID_Accelerometer"));
    EXPECT_TRUE(tool("ID_North_Hi").isVisible());

    // With the flag cleared, the next refresh catches up with sum 4: High and its channels go,
    // Accelerometer and ID_X come.
    state.downloading = false;
    form.checkButton();
    EXPECT_FALSE(pressed("ID_High"));
    EXPECT_TRUE(pressed("ID_Accelerometer"));
    EXPECT_FALSE(tool("ID_North_Hi").isVisible());
    EXPECT_TRUE(tool("ID_X").isVisible());
}

TEST_F(ToolStateTest, TheThresholdDialogFollowsAnIdleWindow)
{
    harness.settings.fileNameFlags = 2;
    state.title = QStringLiteral("Alias (SN1)");
    state.withAlarms = true;
    harness.setAlarm.visible = true;
    engine.linkedModule = 1;
    form.checkButton();
    EXPECT_FALSE(enabled("ID_Alias"));
    // The whole journal is compared, so an extra call or another order fails: title first, then
    // the values, then enabling, and the form update last.
    EXPECT_EQ(journal, QStringList({QStringLiteral("setAlarm.setTitle(Alias (SN1))"),
                           QStringLiteral("setAlarm.readSoglie(0, 1)"), QStringLiteral("setAlarm.setEnabled(1)"),
                           QStringLiteral("setAlarm.updateForm()")}));

    clearRecords();
    // With two modules the values are read through the dialog's combo, at the same place in the
    // sequence as readSoglie before.
    engine.modules = 2;
    form.checkButton();
    EXPECT_EQ(journal.at(1), QStringLiteral("setAlarm.readSoglieFromCombo()"));

    clearRecords();
    state.isInitializing = true;
    form.checkButton();
    EXPECT_TRUE(journal.isEmpty());

    state.isInitializing = false;
    // A hidden dialog gets no calls while the window has alarms. Once withAlarms is false, hide()
    // is sent even though the dialog is already hidden.
    harness.setAlarm.visible = false;
    form.checkButton();
    EXPECT_TRUE(journal.isEmpty());

    state.withAlarms = false;
    form.checkButton();
    EXPECT_EQ(journal, QStringList{QStringLiteral("setAlarm.hide()")});
}

TEST_F(ToolStateTest, TheStatusPanelNamesTheActiveWindow)
{
    // The outer spaces are there to be trimmed; the single space inside each text must stay.
    engine.siteText = QStringLiteral("  North yard ");
    engine.aliasText = QStringLiteral(" Pier 4  ");
    // Starts false so that the check below proves checkButton turns the keys back on.
    state.enableKeys = false;
    form.checkButton();
    EXPECT_TRUE(state.enableKeys);
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral("SN1"));
    EXPECT_EQ(harness.mainFrame.toolEnabled.at(QStringLiteral("ID_AllWindows")), true);
    EXPECT_EQ(tool("ID_Site").text(), QStringLiteral("North yard"));
    EXPECT_EQ(tool("ID_Alias").text(), QStringLiteral("Pier 4"));

    state.isFile = true;
    // For a file window the panel shows the key plus one, so key 3 gives 4.
    state.windowKey = QStringLiteral("3");
    form.checkButton();
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral("4"));

    // isFile is still set here, so this also shows that all-devices mode wins over the file
    // number.
    harness.globals.allDevicesMode = true;
    form.checkButton();
    EXPECT_EQ(harness.mainFrame.statusWindowText, QStringLiteral(" All devices selected"));
}

TEST_F(ToolStateTest, ChannelToolsFollowTheGroupsAndTheMask)
{
    // Clears bit 1, giving 0xFFD. ID_East_Hi stays visible because its group is on, but it is
    // released: the groups decide visibility, the mask decides pressing.
    form.deviceConfig().block3.channelMask = 0xFFF & ~(1 << 1);
    engine.kind = 1;
    form.updateChannelTools();
    EXPECT_TRUE(pressed("ID_High"));
    EXPECT_EQ(tool("ID_High").value().toInt(), 1);
    EXPECT_TRUE(pressed("ID_North_Hi"));
    EXPECT_TRUE(pressed("ID_Up_Hi"));
    EXPECT_TRUE(tool("ID_East_Hi").isVisible());
    EXPECT_FALSE(pressed("ID_East_Hi"));
    for (const char* key : {"ID_North_Low", "ID_East_Low", "ID_Up_Low", "ID_X", "ID_Y", "ID_Z", "ID_T", "ID_G", "ID_S"})
        EXPECT_FALSE(tool(key).isVisible()) << key;
    for (const char* key : {"ID_Low", "ID_Accelerometer", "ID_Trigger", "ID_GPS", "ID_SYNC"}) {
        EXPECT_FALSE(pressed(key)) << key;
        EXPECT_EQ(tool(key).value().toInt(), 0) << key;
    }
    EXPECT_TRUE(state.enableKeys);

    // 63 has the six lowest bits set, so ID_S is visible. The two masks differ in bit 11 only, and
    // with either one the button keeps the state that press gave it.
    engine.kind = 63;
    for (const bool wasPressed : {true, false}) {
        press("ID_S", wasPressed);
        for (const std::int32_t mask : {0xFFF, 0x7FF}) {
            form.deviceConfig().block3.channelMask = mask;
            form.updateChannelTools();
            EXPECT_TRUE(tool("ID_S").isVisible());
            EXPECT_EQ(pressed("ID_S"), wasPressed) << mask;
        }
    }
}

TEST_F(ToolStateTest, GainToolsFollowTheGroups)
{
    // Sums 1 and 3 (High, High + Low) show the velocity tools only, and 4 the acceleration tools
    // only. 12 is Accelerometer 4 + Trigger 8 and shows both, so there the velocity tools come
    // from the Trigger bit.
    const struct {
        std::int16_t kind;
        bool velocity;
        bool acceleration;
    } cases[] = {{1, true, false}, {4, false, true}, {5, true, true}, {3, true, false}, {12, true, true}};
    for (const auto& c : cases) {
        engine.kind = c.kind;
        form.gainViewVisible();
        for (const char* key : {"ID_GainViewVelDown", "ID_GainViewVelUp", "ID_GainViewVel"})
            EXPECT_EQ(tool(key).isVisible(), c.velocity) << c.kind << key;
        for (const char* key : {"ID_GainViewAccDown", "ID_GainViewAccUp", "ID_GainViewAcc"})
            EXPECT_EQ(tool(key).isVisible(), c.acceleration) << c.kind << key;
    }
}

TEST_F(ToolStateTest, ThePulseRateHoldsTheGroups)
{
    engine.kind = 1;
    form.updateChannelTools();
    // A value and pressed buttons that the engine's sum of 1 does not contain, to tell what the
    // rate resets and what it leaves.
    setValue("ID_Accelerometer", 4);
    press("ID_Accelerometer", true);
    press("ID_Trigger", true);
    clearRecords();
    // At this rate the refresh changes how the groups look, not what they hold: High and Low are
    // pressed and the other two released, but Low keeps value 0 and Accelerometer keeps 4.
    // ID_North_Low stays hidden for the same reason.
    engine.rate = 32768;
    form.checkButton();
    EXPECT_TRUE(pressed("ID_High"));
    EXPECT_TRUE(pressed("ID_Low"));
    EXPECT_FALSE(pressed("ID_Accelerometer"));
    EXPECT_FALSE(pressed("ID_Trigger"));
    EXPECT_EQ(tool("ID_Low").value().toInt(), 0);
    EXPECT_EQ(tool("ID_Accelerometer").value().toInt(), 4);
    EXPECT_FALSE(tool("ID_North_Low").isVisible());
    expectAll(kGroupTools, false);
    EXPECT_TRUE(journal.contains(QStringLiteral("setAlarm.hide()")));
    // The rate the list lacks is shown, no entry selected.
    EXPECT_EQ(tool("ID_Freq").index(), -1);
    EXPECT_EQ(tool("ID_Freq").combo()->placeholderText(), QStringLiteral("32768 Hz"));
    EXPECT_FALSE(enabled("ID_Freq"));
}

TEST_F(ToolStateTest, PressButtonKeepsTheCallersKeys)
{
    engine.kind = 3;
    form.updateChannelTools();
    // The engine's sum 3 still includes Low, so the released button now disagrees with it.
    // pressButton follows the button and hides ID_North_Low.
    press("ID_Low", false);
    // checkButton and updateChannelTools leave enableKeys true, but pressButton must leave it as
    // found, hence both starting values.
    for (const bool keys : {false, true}) {
        state.enableKeys = keys;
        form.pressButton();
        EXPECT_EQ(state.enableKeys, keys);
        EXPECT_TRUE(tool("ID_North_Hi").isVisible());
        EXPECT_FALSE(tool("ID_North_Low").isVisible());
    }
}

TEST_F(ToolStateTest, GroupSelectionsWithoutATraceGroupAreRefused)
{
    const struct {
        const char* name;
        std::initializer_list<std::pair<const char*, int>> values;
    } cases[] = {{"nothing", {}}, {"trigger alone", {{"ID_Trigger", 8}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger", "ID_GPS", "ID_SYNC"})
            setValue(key, 0);
        for (const auto& [key, value] : c.values)
            setValue(key, value);
        // Released first so that the check shows it being pressed again. Only the button comes
        // back: its value stays 0, nothing is sent and the traces are unchanged.
        press("ID_High", false);
        const std::int16_t traces = form.plotter().NumTraces();
        form.checkAndSendChannels();
        EXPECT_TRUE(pressed("ID_High"));
        EXPECT_EQ(tool("ID_High").value().toInt(), 0);
        EXPECT_TRUE(harness.fleet.kindsOfChannels.empty());
        EXPECT_EQ(form.plotter().NumTraces(), traces);
        EXPECT_TRUE(state.enableKeys);
    }
}

TEST_F(ToolStateTest, AGroupSelectionTheEngineTakesRebuildsTheTraces)
{
    engine.kind = 1;
    form.updateChannelTools();
    setValue("ID_Trigger", 8);
    press("ID_Trigger", true);
    // The fake engine is prepared as if it had already accepted 1 + 8 = 9 with four channels,
    // because the form rebuilds its traces from what the engine reports after the send.
    engine.kind = 9;
    engine.channelCount = 4;
    engine.kinds = {0, 1, 2, 9};
    form.checkAndSendChannels();
    ASSERT_EQ(harness.fleet.kindsOfChannels.size(), 1U);
    EXPECT_EQ(harness.fleet.kindsOfChannels.front(), std::pair(QStringLiteral("SN1"), 9));
    EXPECT_EQ(form.plotter().NumTraces(), 4);
    for (const char* key : {"ID_North_Hi", "ID_East_Hi", "ID_Up_Hi", "ID_T"})
        EXPECT_TRUE(tool(key).isVisible()) << key;
    EXPECT_FALSE(tool("ID_X").isVisible());
}

TEST_F(ToolStateTest, AGroupSelectionTheEngineRefusesShowsItsGroups)
{
    // The engine reports 17, which is 16 + 1, throughout. Adding Low sends 17 + 2 = 19, and as the
    // engine still reports 17 afterwards, Low is released and its value returns to 0.
    engine.kind = 17;
    engine.channelCount = 4;
    engine.kinds = {0, 1, 2, 10};
    form.setTraces(4, 0, 0);
    form.updateChannelTools();
    setValue("ID_Low", 2);
    press("ID_Low", true);
    form.checkAndSendChannels();
    ASSERT_EQ(harness.fleet.kindsOfChannels.size(), 1U);
    EXPECT_EQ(harness.fleet.kindsOfChannels.front().second, 19);
    EXPECT_FALSE(pressed("ID_Low"));
    EXPECT_EQ(tool("ID_Low").value().toInt(), 0);
    EXPECT_EQ(form.plotter().NumTraces(), 4);
}

TEST_F(ToolStateTest, StepToolsFollowTheirCombosPosition)
{
    const QString grid = QStringLiteral("ID_Grid");
    // Down needs an entry before the current one and Up needs one after it: index 0 of three
    // allows only Up, index 2 only Down, index 1 both, and a single entry neither.
    const struct {
        QStringList entries;
        int index;
        bool down;
        bool up;
    } cases[] = {
        {{"1", "2", "3"}, 0, false, true},
        {{"1", "2", "3"}, 2, true, false},
        {{"1", "2", "3"}, 1, true, true},
        {{"1"}, 0, false, false},
    };
    for (const auto& c : cases) {
        form.tools().setComboEntries(grid, c.entries);
        form.tools().setComboIndex(grid, c.index);
        form.updateButtonTop();
        EXPECT_EQ(enabled("ID_GridDown"), c.down) << c.index;
        EXPECT_EQ(enabled("ID_GridUp"), c.up) << c.index;
    }
    // New entries without a chosen index leave the step tools as they are. Down on and Up off is
    // the opposite of what index 0 gives, so treating the list as standing at its first entry
    // would fail.
    form.tools().setComboEntries(grid, {QStringLiteral("1"), QStringLiteral("2")});
    tool("ID_GridDown").setEnabled(true);
    tool("ID_GridUp").setEnabled(false);
    form.updateButtonTop();
    EXPECT_TRUE(enabled("ID_GridDown"));
    EXPECT_FALSE(enabled("ID_GridUp"));
}

TEST_F(ToolStateTest, ViewCombosAreEnabledWithTheirStepTools)
{
    form.secondEnabled(false);
    form.channelsEnabled(false);
    expectEnabled({"ID_Second", "ID_SecondDown", "ID_SecondUp", "ID_Channels", "ID_ChannelsDown", "ID_ChannelsUp"}, false);
    form.gainViewEnabled(true);
    form.firstChannelEnabled(true);
    expectEnabled({"ID_GainViewVel", "ID_GainViewVelDown", "ID_GainViewVelUp", "ID_FirstChannel",
                      "ID_FirstChannelDown", "ID_FirstChannelUp"},
        true);
}

TEST_F(ToolStateTest, TheExtraToolbarsHideAndShow)
{
    // The second round hides bars that are already hidden and must end in the same state; a call
    // that toggled would fail here.
    for (int times = 0; times < 2; ++times) {
        form.setToolBarHidden(true);
        EXPECT_TRUE(pressed("ID_ToolBarUpDown"));
        EXPECT_EQ(tool("ID_ToolBarUpDown").toolTip(), QStringLiteral("Show toolBar"));
        EXPECT_FALSE(form.tools().isToolBarVisible(QStringLiteral("ToolBarTop2")));
        EXPECT_FALSE(form.tools().isToolBarVisible(QStringLiteral("ToolBarTop3")));
        EXPECT_TRUE(form.tools().isToolBarVisible(QStringLiteral("ToolBarTop")));
        EXPECT_TRUE(state.isToolBarHidden);
        EXPECT_TRUE(state.resizable);
    }
    form.setToolBarHidden(false);
    EXPECT_FALSE(pressed("ID_ToolBarUpDown"));
    EXPECT_EQ(tool("ID_ToolBarUpDown").toolTip(), QStringLiteral("Hide toolBar"));
    EXPECT_TRUE(form.tools().isToolBarVisible(QStringLiteral("ToolBarTop2")));
    EXPECT_TRUE(form.tools().isToolBarVisible(QStringLiteral("ToolBarTop3")));
}

}  // namespace
}  // namespace devicewindowtest
