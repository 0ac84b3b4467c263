// What the broadcasts do on each window they reach: the lists that differ between instruments,
// stepping every window's own list, the order of a window's steps against its keys, saving and
// the export switch, the clock, and the lookup by key.

#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "tests/manager/fleet/commands/FleetHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using fleettest::FleetHarness;
using fleettest::SlotKind;
using fleettest::SlotSpec;

namespace {

// Gives the zero-based position in a tool's list, so the entry for site 5 is at index 4.
int indexOf(FleetHarness& h, int slot, const char* key)
{
    return h.window(slot).tools().tool(QString::fromLatin1(key)).index();
}

TEST(FleetLists, SiteNumberReachesOnlyWindowsWithThatManySites)
{
    // The third field is the window's number of sites. Site 5 exists only in slot 1, so slot 0 has
    // to keep its whole recorded state, not just its site tool.
    FleetHarness h({{SlotKind::Idle, {}, 4}, {SlotKind::Idle, {}, 5}});
    const QString shortList = h.stateOf(0);

    h.fleet.setSiteNumberAll(5);

    EXPECT_EQ(h.stateOf(0), shortList);
    EXPECT_EQ(indexOf(h, 1, "ID_SiteNumber"), 4);
    EXPECT_EQ(h.window(1).tools().tool(QStringLiteral("ID_ImportSiteNumber")).caption(), QStringLiteral("5"));
    // The engine holds the site number counted from one, while the tool's index for the same site
    // is 4.
    EXPECT_EQ(h.window(1).engine.siteIndex, 5);
}

TEST(FleetLists, FrequencyReachesOnlyWindowsWithThatManyRatesAndSendsTheEntrysNumber)
{
    // Entry 4, counted from zero, is "1600 Hz" in this six-entry list. Slot 0 has the harness's
    // default list, which is too short for it.
    const QStringList fast{"100 Hz", "200 Hz", "400 Hz", "800 Hz", "1600 Hz", "3200 Hz"};
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle, fast}});
    const QString shortList = h.stateOf(0);

    h.fleet.setFrequencyAll(4);

    EXPECT_EQ(h.stateOf(0), shortList);
    EXPECT_EQ(h.window(1).tools().tool(QStringLiteral("ID_Freq")).text(), QStringLiteral("1600 Hz"));
    // The engine gets the number read from the entry's text, 1600, and not the index 4 that was
    // broadcast.
    EXPECT_EQ(h.window(1).engine.rate, 1600);
}

TEST(FleetLists, SteppingMovesEachWindowsOwnListThroughItsHandlerOnTheLocalPath)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring}});
    const QString second = QStringLiteral("ID_Second");
    const int starts[] = {2, 5, 10};
    QStringList handled;
    for (int slot = 0; slot < 3; ++slot) {
        h.window(slot).tools().setComboIndex(second, starts[slot]);
        h.window(slot).handlerActed = 0;
        // The slot is captured by value because the loop variable is gone when the handler runs.
        // The mode is read inside the handler, so the record shows what the handler saw at that
        // moment and not what the broadcast left behind.
        h.window(slot).onHandlerActed = [&h, &handled, slot](const QString& key) {
            const bool broadcasting = h.shell.globals().allDevicesMode;
            handled.append(QStringLiteral("%1 %2 %3").arg(slot).arg(key).arg(broadcasting ? "all" : "local"));
        };
    }
    // Starting from false makes the last check meaningful: the broadcast itself has to leave the
    // mode on, even though the handlers ran with it off.
    h.shell.globals().allDevicesMode = false;

    h.fleet.setUpDownAll(second, 1);

    EXPECT_EQ(indexOf(h, 0, "ID_Second"), 3);
    EXPECT_EQ(indexOf(h, 1, "ID_Second"), 6);
    // The third list stays at 10, and since its index did not move, its handler does not appear in
    // the record below.
    EXPECT_EQ(indexOf(h, 2, "ID_Second"), 10);
    EXPECT_EQ(handled, (QStringList{"0 ID_Second local", "1 ID_Second local"}));
    EXPECT_TRUE(h.shell.globals().allDevicesMode);
}

// Which of a window's own steps run inside the keys-off bracket, and what the tools hold after.
struct WindowSteps {
    const char* name;
    std::function<void(fleet::ModulePlotter&)> run;
    // The expected calls in order. The suffix "keysOff" marks a call made while the window's keys
    // were disabled; a call without it ran with the keys on.
    QStringList calls;
};

// The first number in each expected call is the slot, 0 here. Group and duration steps must run
// before the keys come back; for example, 5400 is first selected by setDuration and then applied
// by setIDDuration, both with keys off. The other steps expect the keys on again.
const std::vector<WindowSteps> kSteps{
    {"GroupSentWithKeysOff", [](auto& f) { f.setLowChannelsAll(1); }, {"checkAndSendChannels(0) keysOff"}},
    {"DurationSelectedAndAppliedWithKeysOff", [](auto& f) { f.setDurationAll(5400); },
        {"setDuration(0,5400) keysOff", "setIDDuration(0,true) keysOff"}},
    {"SecondAppliedAfterKeysOn", [](auto& f) { f.setSecondAll(10); }, {"setIDSecond(0,10)"}},
    {"GridAppliedAfterKeysOn", [](auto& f) { f.setGridAll(9); }, {"setIDGrid(0,9)"}},
    {"ChannelAppliedAfterKeysOn", [](auto& f) { f.setChannelButtonAll(QStringLiteral("ID_North_Hi"), 0, 1); },
        {"setIDChannel(0,ID_North_Hi,0)"}},
    {"RotateAppliedAfterKeysOn", [](auto& f) { f.setRotateAll(true); }, {"setRotate(0,true)"}},
    {"PanningAppliedAfterKeysOn", [](auto& f) { f.setMovingTracesAll(true); }, {"setMovingTraces(0,true)"}},
    {"ToolBarHidden", [](auto& f) { f.setToolBarHiddenAll(1); }, {"setToolBarHidden(0,true)"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowSteps. Without it a failure would print the parameter as raw bytes.
void PrintTo(const WindowSteps& steps, std::ostream* out)
{
    *out << steps.name;
}

class FleetWindowSteps : public ::testing::TestWithParam<WindowSteps> {};

TEST_P(FleetWindowSteps, RunInTheirPlaceAgainstTheKeys)
{
    FleetHarness h({SlotKind::Idle});

    GetParam().run(h.fleet);

    // The complete list is compared, so an extra call, a missing one or a swapped order fails as
    // well as a wrong suffix.
    EXPECT_EQ(h.window(0).memberCalls, GetParam().calls);
    EXPECT_TRUE(h.window(0).keys);
}

// The case name becomes the last part of the test name, so each one has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Broadcasts, FleetWindowSteps, ::testing::ValuesIn(kSteps),
    [](const ::testing::TestParamInfo<WindowSteps>& info) { return std::string(info.param.name); });

TEST(FleetTools, AGroupToolCarriesItsValueOnlyWhilePressed)
{
    FleetHarness h({SlotKind::Idle});
    // Held by reference, so the same tool is read again after each broadcast: 8 while pressed, 0
    // once released.
    const shell::Tool& trigger = h.window(0).tools().tool(QStringLiteral("ID_Trigger"));

    h.fleet.setTriggerChannelsAll(1);
    EXPECT_TRUE(trigger.isPressed());
    EXPECT_EQ(trigger.value().toInt(), 8);

    h.fleet.setTriggerChannelsAll(0);
    EXPECT_FALSE(trigger.isPressed());
    EXPECT_EQ(trigger.value().toInt(), 0);
}

TEST(FleetSaving, StartsSavingWithTheExportChoiceOfEachWindow)
{
    FleetHarness h({{SlotKind::Acquiring}, {SlotKind::Acquiring}});
    // The two windows start with tool and stored flag in disagreement: slot 0 has the tool pressed
    // without setting the flag, slot 1 has the flag but does not press the tool. The tool decides,
    // so slot 0 gains kExportOnSave and slot 1 loses it while its kAlarmPane bit survives.
    h.window(0).tools().setPressed(QStringLiteral("ID_ExpFile"), true);
    h.window(1).config.block2.recordFlags = shell::DeviceConfig::kExportOnSave | shell::DeviceConfig::kAlarmPane;

    h.fleet.startSavingAll();

    const QString banner = QStringLiteral("Please wait...|%1|5").arg(shelltest::FakeDeviceWindow::kInfoColour);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(h.window(slot).banners, QStringList{banner});
        // The wait for the recording has to come before the alarms and the second timer are
        // started.
        EXPECT_EQ(h.window(slot).memberCalls, (QStringList{QStringLiteral("waitForRecording(%1)").arg(slot),
                                                  QStringLiteral("startAlarms(%1)").arg(slot),
                                                  QStringLiteral("startTimerSecond(%1)").arg(slot)}));
        for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
            EXPECT_FALSE(h.window(slot).tools().tool(QString::fromLatin1(key)).isEnabled()) << key;
        EXPECT_TRUE(h.window(slot).engine.isSaving);
    }
    EXPECT_TRUE(h.window(0).engine.exporting);
    EXPECT_EQ(h.window(0).config.block2.recordFlags, shell::DeviceConfig::kExportOnSave);
    EXPECT_FALSE(h.window(1).engine.exporting);
    EXPECT_EQ(h.window(1).config.block2.recordFlags, shell::DeviceConfig::kAlarmPane);
    // The shell's call list is shared by both windows. Keeping only the entries with "=" shows
    // that each window's export choice is sent before its own saving switch, slot 0 first.
    EXPECT_EQ(h.shell.windowCalls.filter(QStringLiteral("=")),
        (QStringList{"exportTrace=1", "saving=1", "exportTrace=0", "saving=1"}));
}

TEST(FleetSaving, ExportSwitchShowsItsTextLongerWhenDisabled)
{
    const struct {
        bool on;
        const char* banner;
    } cases[] = {{true, "Export file: Enabled|%1|3"}, {false, "Export file: Disabled|%1|6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        FleetHarness h({SlotKind::Acquiring});
        // The tool starts in the opposite state, so the broadcast has to change it in both cases.
        h.window(0).tools().setPressed(QStringLiteral("ID_ExpFile"), !c.on);

        h.fleet.setExportFileAll(c.on);

        EXPECT_EQ(h.window(0).tools().tool(QStringLiteral("ID_ExpFile")).isPressed(), c.on);
        EXPECT_EQ(h.window(0).banners,
            QStringList{QString::fromLatin1(c.banner).arg(shelltest::FakeDeviceWindow::kInfoColour)});
        // The switch only moves the tool and shows the banner. The engine and the stored flags
        // take the choice over when saving starts, as the test above shows.
        EXPECT_FALSE(h.window(0).engine.exporting);
        EXPECT_EQ(h.window(0).config.block2.recordFlags, 0);
    }
}

TEST(FleetClock, DisablesTheToolOfIdleWindowsThenSetsTheClocksOnce)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Acquiring}, {SlotKind::Idle}});

    h.fleet.setClockAll();

    const QString clock = QStringLiteral("ID_SetClock");
    EXPECT_FALSE(h.window(0).tools().tool(clock).isEnabled());
    EXPECT_TRUE(h.window(1).tools().tool(clock).isEnabled());
    EXPECT_FALSE(h.window(2).tools().tool(clock).isEnabled());
    // Two idle windows are handled, yet the bridge is asked once, because that one call covers all
    // instruments.
    EXPECT_EQ(h.shell.bridge.calls.filter(QStringLiteral("setLocalTimeAll")).size(), 1);
}

TEST(FleetLookup, FindsTheLowestBoundWindowOfAKey)
{
    FleetHarness h({{SlotKind::Free}, {SlotKind::Binding}, {SlotKind::Idle}, {SlotKind::File}, {SlotKind::Idle}});
    // Slots 2 and 4 now share a serial, and the lookup must answer with the lower one.
    h.window(4).serial = h.window(2).serial;
    // A free slot can still hold a serial. Slot 0 is lower than slot 3, but being free it must not
    // be found for "3".
    h.window(0).serial = QStringLiteral("3");

    EXPECT_EQ(h.fleet.findWindowBySerial({}), -1);
    EXPECT_EQ(h.fleet.findWindowBySerial(h.window(2).serial), 2);
    EXPECT_EQ(h.fleet.findWindowBySerial(QStringLiteral("3")), 3);
    // A window that is still binding does not count as bound, even though its serial matches.
    EXPECT_EQ(h.fleet.findWindowBySerial(h.window(1).serial), -1);
}

}  // namespace
