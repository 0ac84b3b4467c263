/*
 * Drives the window's channel tools and checks what reaches the plotter, the engine, the fleet and
 * the threshold dialog. A group click adjusts alarm channels and sends a new group mask, a channel
 * click shows or hides one trace, and in all-devices mode both go to the fleet instead. Engine
 * calls, dialog calls and a send marker land in one list, so comparing that list checks order as
 * well as content. State is arranged first and the records are cleared just before the click, so
 * that the arranging leaves no trace in them.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "plotter/core/PlotterCore.h"

#include <optional>

namespace devicewindowtest {
namespace {

constexpr const char* kSent = "channels sent";

// An instrument recording the high- and low-gain groups on linked module 3; the engine's calls,
// the threshold dialog's and the moment the groups go out share one log.
class ChannelCommandsTest : public EventsFixture {
public:
    ChannelCommandsTest()
    {
        // The groups are bits: 1 high, 2 low, 4 accelerometer, 8 trigger, so 3 is high plus low.
        engine.kind = 3;
        engine.kinds = {0, 1, 2, 3, 4, 5};
        engine.channelCount = 6;
        engine.linkedModule = 3;
        // Must follow the engine values above, because the group tools take their state from them.
        form.updateChannelTools();
        form.setTraces(6, 0, 0);
        harness.setAlarm.journal = &engine.calls;
        // The groups go out through the fleet; the rate is read right after.
        engine.onFrequency = [this] {
            // The marker is added when the fleet's list has grown since the last look, so a rate
            // read without a new send adds nothing.
            if (harness.fleet.kindsOfChannels.size() > sentSeen) {
                sentSeen = harness.fleet.kindsOfChannels.size();
                engine.calls.append(QString::fromLatin1(kSent));
            }
        };
        clearRecords();
    }

    // The flag is the state the tool ends in, so false stands for a release.
    void click(const char* key, bool pressedAfter) { form.tools().setPressed(QString::fromLatin1(key), pressedAfter, true); }
    int value(const char* key) { return tool(key).value().toInt(); }

    // Number of group sends already marked in the log; it has to go back to 0 whenever the fleet's
    // list is emptied.
    std::size_t sentSeen = 0;
};

// One click on a group tool: the state before it, the click, and the complete log expected in
// order.
struct GroupCase {
    const char* name;
    // The engine's groups before the click.
    std::int16_t groups;
    const char* key;
    bool pressedAfter;
    bool withAlarms;
    // Sets both the pressed state of ID_SetAlarms and the dialog's visibility, since the reload
    // depends on the two together.
    bool dialogShown;
    QStringList calls;
    // The groups sent: the values of the group tools after the click; none when refused.
    std::optional<std::int32_t> mask;
};

// 1 + 2 + 4: high, low and accelerometer.
constexpr std::int16_t kHighLowAccelerometer = 7;
constexpr std::int16_t kHighOnly = 1;
// 1 + 8: the trigger does not count as a remaining group, so releasing high here is refused
// although bit 8 would be left.
constexpr std::int16_t kHighAndTrigger = 9;

TEST_F(ChannelCommandsTest, AGroupSetsItsValueAndAReleasedGroupStopsItsAlarmChannels)
{
    // Releasing high from 7 sends 7 - 1 = 6 after alarm channels 0 to 2 of linked module 3 are
    // cleared; low covers channels 3 to 5. Those two touch alarms only when the window has them,
    // and then save the thresholds. The accelerometer clears channels 0 to 2 of module 0 with or
    // without alarms and saves nothing. A press stops no alarm channel, and pressing high when its
    // bit is already set sends 7 unchanged.
    const GroupCase cases[] = {
        {"high released with alarms, dialog shown", kHighLowAccelerometer, "ID_High", false, true, true,
            {"setAlarmActiveChannel(3, 0, 0)", "setAlarmActiveChannel(3, 1, 0)", "setAlarmActiveChannel(3, 2, 0)",
                "saveThreshold(3)", "setAlarm.readSoglie(0, 3)", kSent}, 6},
        {"high released with alarms, dialog hidden", kHighLowAccelerometer, "ID_High", false, true, false,
            {"setAlarmActiveChannel(3, 0, 0)", "setAlarmActiveChannel(3, 1, 0)", "setAlarmActiveChannel(3, 2, 0)",
                "saveThreshold(3)", kSent}, 6},
        {"high released without alarms", kHighLowAccelerometer, "ID_High", false, false, true, {kSent}, 6},
        {"low released, dialog hidden", kHighLowAccelerometer, "ID_Low", false, true, false,
            {"setAlarmActiveChannel(3, 3, 0)", "setAlarmActiveChannel(3, 4, 0)", "setAlarmActiveChannel(3, 5, 0)",
                "saveThreshold(3)", kSent}, 5},
        {"accelerometer released", kHighLowAccelerometer, "ID_Accelerometer", false, true, true,
            {"setAlarmActiveChannel(0, 0, 0)", "setAlarmActiveChannel(0, 1, 0)", "setAlarmActiveChannel(0, 2, 0)",
                kSent}, 3},
        {"accelerometer released without alarms", kHighLowAccelerometer, "ID_Accelerometer", false, false, false,
            {"setAlarmActiveChannel(0, 0, 0)", "setAlarmActiveChannel(0, 1, 0)", "setAlarmActiveChannel(0, 2, 0)",
                kSent}, 3},
        {"trigger pressed", kHighLowAccelerometer, "ID_Trigger", true, true, true, {kSent}, 15},
        {"trigger released", kHighLowAccelerometer, "ID_Trigger", false, true, true, {kSent}, 7},
        {"high pressed", kHighLowAccelerometer, "ID_High", true, true, true, {kSent}, 7},
        {"the only group released", kHighOnly, "ID_High", false, true, true, {}, std::nullopt},
        {"high released beside the trigger alone", kHighAndTrigger, "ID_High", false, true, true, {}, std::nullopt},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloads the tools from the case's groups, otherwise a release from the previous case
        // would carry over.
        engine.kind = c.groups;
        form.updateChannelTools();
        state.withAlarms = c.withAlarms;
        press("ID_SetAlarms", c.dialogShown);
        harness.setAlarm.visible = c.dialogShown;
        clearRecords();
        // The fleet's list was just emptied. With a stale 1 here, the first new send would compare
        // 1 > 1 and leave no marker.
        sentSeen = 0;
        click(c.key, c.pressedAfter);
        EXPECT_EQ(engine.calls, c.calls);
        if (!c.mask) {
            // Refused: the group stays pressed with its value, and the instrument is not told.
            EXPECT_TRUE(harness.fleet.kindsOfChannels.empty());
            EXPECT_TRUE(pressed(c.key));
            EXPECT_NE(value(c.key), 0);
            continue;
        }
        // Stops the test before the index below could read from an empty list.
        ASSERT_EQ(harness.fleet.kindsOfChannels.size(), 1U);
        EXPECT_EQ(harness.fleet.kindsOfChannels[0].second, *c.mask);
    }
}

// A refused release has to leave the tool's value at 1, so that adding low gives 1 + 2 = 3; a
// value already zeroed would send 2. One send is expected because the refused click sends nothing,
// and no thresholds are saved because it stops no alarms either.
TEST_F(ChannelCommandsTest, AGroupAddedAfterARefusedReleaseKeepsTheOnlyGroup)
{
    engine.kind = kHighOnly;
    form.updateChannelTools();
    state.withAlarms = true;
    clearRecords();
    click("ID_High", false);
    click("ID_Low", true);
    // Both groups go to the instrument.
    ASSERT_EQ(harness.fleet.kindsOfChannels.size(), 1U);
    EXPECT_EQ(harness.fleet.kindsOfChannels[0].second, 3);
    EXPECT_TRUE(pressed("ID_High"));
    EXPECT_EQ(value("ID_High"), 1);
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("saveThreshold(3)")));
}

TEST_F(ChannelCommandsTest, TheDialogIsReloadedOnlyWhenItsToolIsPressedAndItIsShown)
{
    state.withAlarms = true;
    // Each pass meets just one of the two conditions for the reload. The thresholds are saved in
    // both passes, so the release itself did take effect.
    for (const auto& [pressedTool, visible] : {std::pair{true, false}, std::pair{false, true}}) {
        // Presses ID_High again for the second pass, since the first one released it.
        form.updateChannelTools();
        press("ID_SetAlarms", pressedTool);
        harness.setAlarm.visible = visible;
        clearRecords();
        click("ID_High", false);
        EXPECT_FALSE(engine.calls.contains(QStringLiteral("setAlarm.readSoglie(0, 3)")));
        EXPECT_TRUE(engine.calls.contains(QStringLiteral("saveThreshold(3)")));
    }
}

TEST_F(ChannelCommandsTest, InAllDevicesModeAGroupGoesToTheFleetAlone)
{
    state.withAlarms = true;
    harness.globals.allDevicesMode = true;
    const std::pair<const char*, const char*> cases[] = {{"ID_High", "setHighChannelsAll(0)"},
        {"ID_Low", "setLowChannelsAll(0)"}, {"ID_Accelerometer", "setAccelerometerChannelsAll(0)"},
        {"ID_Trigger", "setTriggerChannelsAll(1)"}};
    for (const auto& [key, call] : cases) {
        SCOPED_TRACE(key);
        harness.fleet.journal.clear();
        clearRecords();
        // The tool's own value must stay as it was: the click is passed on and does not change
        // this window's groups.
        const int before = value(key);
        // The trigger is the one tool clicked to pressed, which is why its expected call ends in 1
        // and the others in 0.
        click(key, QLatin1String(key) == QLatin1String("ID_Trigger"));
        EXPECT_EQ(harness.fleet.journal, QStringList{QString::fromLatin1(call)});
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_EQ(value(key), before);
        EXPECT_TRUE(harness.fleet.kindsOfChannels.empty());
    }
}

TEST_F(ChannelCommandsTest, ReleasingAChannelHidesItsTraceAndClearsItsBit)
{
    form.setTraces(6, 0, 0);
    const auto trace = static_cast<std::int16_t>(engine.plot2Read(0));
    shell::DeviceConfigBlock3& view = harness.boundConfig().block3;
    // Sets bit 0, the one belonging to ID_North_Hi, so that the release has something to clear.
    view.channelMask |= 1;
    ASSERT_TRUE(form.plotter().TraceVisible(trace));
    // The count is compared relative to this value: one less after the release, back to it after
    // the press.
    const std::int32_t shown = state.channelsView;
    click("ID_North_Hi", false);
    EXPECT_FALSE(form.plotter().TraceVisible(trace));
    EXPECT_EQ(view.channelMask & 1, 0);
    EXPECT_EQ(state.channelsView, shown - 1);
    click("ID_North_Hi", true);
    EXPECT_TRUE(form.plotter().TraceVisible(trace));
    EXPECT_EQ(view.channelMask & 1, 1);
    EXPECT_EQ(state.channelsView, shown);
}

TEST_F(ChannelCommandsTest, AHiddenChannelToolChangesNothing)
{
    // The case rests on the tool being hidden; a visible one would take the click.
    ASSERT_FALSE(tool("ID_Z").isVisible());
    const std::int32_t mask = harness.boundConfig().block3.channelMask;
    const std::int32_t shown = state.channelsView;
    click("ID_Z", false);
    EXPECT_EQ(harness.boundConfig().block3.channelMask, mask);
    EXPECT_EQ(state.channelsView, shown);
}

TEST_F(ChannelCommandsTest, InAllDevicesModeAChannelGoesToTheFleet)
{
    harness.globals.allDevicesMode = true;
    const std::int32_t shown = state.channelsView;
    // ID_Z is hidden in this window, yet its click still goes out in all-devices mode. The last
    // argument of the fleet call is the pressed state.
    click("ID_Z", true);
    click("ID_North_Hi", false);
    EXPECT_EQ(harness.fleet.journal,
        QStringList({"setChannelButtonAll(ID_Z, 8, 1)", "setChannelButtonAll(ID_North_Hi, 0, 0)"}));
    EXPECT_EQ(state.channelsView, shown);
}

TEST_F(ChannelCommandsTest, TheThresholdDialogComesToThisWindowAndGoes)
{
    state.title = QStringLiteral("Station (SN1)");
    struct DialogCase {
        bool acquiring;
        QStringList calls;
    };
    // The index, title and thresholds are set before the dialog is shown, so it appears already
    // filled for this window.
    const QStringList shown{"setAlarm.setIndex(0)", "setAlarm.setTitle(Station (SN1))", "setAlarm.updateForm()",
        "setAlarm.readSoglie(0, 3)", "setAlarm.setCommandSaveAllVisible(1)", "setAlarm.show()", "setAlarm.setFocus()"};
    // The calls are the same while acquiring or not, except that an idle window also enables the
    // dialog at the end.
    for (const DialogCase& c : {DialogCase{true, shown}, DialogCase{false, shown + QStringList{"setAlarm.setEnabled(1)"}}}) {
        SCOPED_TRACE(c.acquiring);
        engine.acquiringFlag = c.acquiring;
        clearRecords();
        click("ID_SetAlarms", true);
        EXPECT_EQ(engine.calls, c.calls);
        EXPECT_TRUE(harness.setAlarm.visible);
    }
    clearRecords();
    click("ID_SetAlarms", false);
    // Index -1 detaches the dialog from the window before it is hidden.
    EXPECT_EQ(engine.calls, QStringList({"setAlarm.setIndex(-1)", "setAlarm.hide()"}));
}

}  // namespace
}  // namespace devicewindowtest
