// Starting and stopping acquisition through the fleet: which windows start, what a start does
// to a window with an alarm pane, the bounded wait for a radio instrument's recording, and the
// stop of one radio module among several.

#include "manager/shell/common/ShellContext.h"
#include "manager/shell/tools/ToolSet.h"
#include "tests/manager/fleet/commands/FleetHarness.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using fleettest::FleetHarness;
using fleettest::SlotKind;

namespace {

// The caption shows what a press would do next: "Stop" after a start and "Run ", with its trailing
// blank, after a stop.
QString acquireCaption(FleetHarness& h, int slot)
{
    return h.window(slot).tools().tool(QStringLiteral("ID_Acquire")).caption();
}

bool pressed(FleetHarness& h, int slot, const char* key)
{
    return h.window(slot).tools().tool(QString::fromLatin1(key)).isPressed();
}

// The tests below expect 18 after a start and 17 after a stop.
std::int32_t applicationState(FleetHarness& h)
{
    return h.shell.context().settings().applicationState;
}

// A radio instrument linked as that module with an alarm pane, alarm levels and its split line.
void makeRadioWithAlarms(FleetHarness& h, int slot, std::int32_t module, float split)
{
    shelltest::FakeDeviceWindow& window = h.window(slot);
    window.engine.radioOn = true;
    window.engine.linkedModule = module;
    window.engine.alarmLevels = 2;
    window.members().withAlarms = true;
    window.members().lineHorizontalValue = split;
}

// The instrument reports its recording started once the start has been handed to its engine.
void reportSavingOnStart(shelltest::FakeDeviceWindow& window)
{
    // The timer of 0 ms defers the report to the event loop, so it arrives while the fleet is
    // already waiting and not inside the call that starts the engine. The window is captured by
    // reference and must outlive the timer, which it does as part of the harness.
    window.engine.whenAcquiringSet = [&window](bool) {
        QTimer::singleShot(0, [&window] { window.engine.onZelvark = true; });
    };
}

// Five slots, of which 0 and 4 may start: 1 is idle but linked by radio as module 3, 2 is already
// acquiring and 3 shows a file. Slot 4 is a radio instrument too, but as module 1, and it also
// carries the alarm pane whose preparation is checked at the end.
TEST(FleetAcquisition, AllDevicesStartTakesIdleWindowsNotRadioModulesOtherThanOne)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle}, {SlotKind::Acquiring}, {SlotKind::File}, {SlotKind::Idle}});
    h.window(1).engine.radioOn = true;
    h.window(1).engine.linkedModule = 3;
    makeRadioWithAlarms(h, 4, 1, 1.0F);
    for (const std::int16_t channel : {1, 4})
        h.window(4).engine.thresholds[{1, channel}].active = true;
    reportSavingOnStart(h.window(4));
    // The blanks around the alias are deliberate: the window caption must come out trimmed, as
    // "North pier 4" for slot 4.
    for (int slot : {0, 4})
        h.window(slot).tools().setText(QStringLiteral("ID_Alias"), QStringLiteral("  North pier %1  ").arg(slot));
    const QString untouched1 = h.stateOf(1);
    const QString untouched2 = h.stateOf(2);
    const QString untouched3 = h.stateOf(3);
    QStringList groupPresses;
    // Notes the mode in force at the moment of each press. The start must switch the all-devices
    // mode off around its own presses, which therefore read "local", and on again afterwards.
    h.window(4).onHandlerActed = [&h, &groupPresses](const QString& key) {
        groupPresses.append(key + (h.shell.globals().allDevicesMode ? QStringLiteral(" all") : QStringLiteral(" local")));
    };
    h.shell.globals().allDevicesMode = true;

    // An empty serial addresses all windows; the other tests pass one window's serial.
    h.fleet.setAcquisition(QString(), true);

    for (int slot : {0, 4}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(h.window(slot).engine.isAcquiring);
        EXPECT_EQ(acquireCaption(h, slot), QStringLiteral("Stop"));
        EXPECT_EQ(h.window(slot).caption, QStringLiteral("North pier %1").arg(slot));
        EXPECT_EQ(h.window(slot).banners, QStringList{QStringLiteral("Please wait|%1|5").arg(shelltest::FakeDeviceWindow::kInfoColour)});
        EXPECT_FALSE(h.window(slot).tools().tool(QStringLiteral("ID_Radio")).isEnabled());
    }
    EXPECT_FALSE(h.window(1).engine.isAcquiring);
    EXPECT_EQ(h.stateOf(1), untouched1);
    EXPECT_EQ(h.stateOf(2), untouched2);
    EXPECT_EQ(h.stateOf(3), untouched3);
    EXPECT_EQ(applicationState(h), 18);
    EXPECT_EQ(h.shell.globals().previousApplicationState, 18);

    shelltest::FakeDeviceWindow& radio = h.window(4);
    for (const QString& counter : radio.alarmCounters)
        EXPECT_EQ(counter, QStringLiteral("0"));
    EXPECT_EQ(groupPresses, (QStringList{"ID_High local", "ID_Low local"}));
    EXPECT_TRUE(pressed(h, 4, "ID_High"));
    EXPECT_TRUE(pressed(h, 4, "ID_Low"));
    EXPECT_TRUE(h.shell.globals().allDevicesMode);
    // The split line stood at 1.0 and is brought up to 0.7 to make room for the alarm pane; the
    // next test shows that 0.5 stays as it is.
    EXPECT_FLOAT_EQ(radio.members().lineHorizontalValue, 0.7F);
    EXPECT_EQ(radio.legendCaption, QString());
    EXPECT_TRUE(radio.memberCalls.contains(QStringLiteral("unloadAllAlarms(4)")));
    EXPECT_TRUE(radio.memberCalls.contains(QStringLiteral("resetCurrentTimeLine(4)")));
    EXPECT_TRUE(radio.memberCalls.contains(QStringLiteral("setEnabledWindowAlarm(4,true)")));
    // Set by the deferred report, so the start really did run the event loop while it waited.
    EXPECT_TRUE(radio.engine.onZelvark);
}

TEST(FleetAcquisition, StartLeavesASplitLineAlreadyAboveTheAlarmPane)
{
    FleetHarness h{{{SlotKind::Idle}}};
    makeRadioWithAlarms(h, 0, 1, 0.5F);
    // No report is set up here, and with the radio on the start would wait until its time limit,
    // as the NoReport case below does.
    h.window(0).engine.radioOn = false;

    h.fleet.setAcquisition(h.window(0).serial, true);

    EXPECT_FLOAT_EQ(h.window(0).members().lineHorizontalValue, 0.5F);
    EXPECT_TRUE(h.window(0).engine.isAcquiring);
}

TEST(FleetAcquisition, StartWithoutAlarmLevelsHidesTheAlarmPane)
{
    FleetHarness h{{{SlotKind::Idle}}};
    // The pane is on, but no alarm levels are given to the engine, so the start has to hide it and
    // must not start the alarms.
    h.window(0).members().withAlarms = true;

    h.fleet.setAcquisition(h.window(0).serial, true);

    EXPECT_TRUE(h.window(0).memberCalls.contains(QStringLiteral("setEnabledWindowAlarm(0,false)")));
    EXPECT_FALSE(h.window(0).memberCalls.contains(QStringLiteral("startAlarms(0)")));
}

// How the wait for a radio instrument's recording ends: its report, a state telling the start
// is over, or the bound.
struct WaitEnd {
    const char* name;
    // Prepares the fake before the start, so that its answer is ready when the engine is told to
    // acquire.
    std::function<void(shelltest::FakeDeviceWindow&)> instrument;
    // Whether the start marks the recording with "savingOnZelvark=1". When false, no such call may
    // appear with any value.
    bool savingSet;
    // Null when no line about a recording that failed to start may be logged.
    const char* logLine;
};

// gtest finds this by the argument's type and prints the name in failures; without it the struct
// would appear as raw bytes.
void PrintTo(const WaitEnd& end, std::ostream* out)
{
    *out << end.name;
}

const WaitEnd kWaitEnds[] = {
    {"Report", reportSavingOnStart, true, nullptr},
    {"StateError",
        [](shelltest::FakeDeviceWindow& window) {
            // The state is reported from the event loop, like the successful report, so it meets a
            // wait already under way.
            window.engine.whenAcquiringSet = [&window](bool) { QTimer::singleShot(0, [&window] { window.reportStatus(1); }); };
        },
        false, "recording on the instrument not started (the engine reported state 1)"},
    {"NoReport", [](shelltest::FakeDeviceWindow&) {}, false, "recording on the instrument not started (no report in time)"},
};

class FleetStartWait : public ::testing::TestWithParam<WaitEnd> {};

TEST_P(FleetStartWait, EndsAndTheStartGoesOn)
{
    shell::ShellTiming timing = shelltest::ShellHarness::shortTiming();
    // Short, because the NoReport case uses up the whole of it.
    timing.savingOnZelvarkWait = std::chrono::milliseconds(300);
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Free}}, timing);
    makeRadioWithAlarms(h, 0, 1, 0.5F);
    GetParam().instrument(h.window(0));

    h.fleet.setAcquisition(h.window(0).serial, true);

    EXPECT_EQ(h.shell.windowCalls.contains(QStringLiteral("savingOnZelvark=1")), GetParam().savingSet);
    EXPECT_EQ(h.shell.windowCalls.filter(QStringLiteral("savingOnZelvark")).size(), GetParam().savingSet ? 1 : 0);
    if (GetParam().logLine) {
        EXPECT_TRUE(h.shell.logged(h.window(0).serial + QStringLiteral(": ") + QString::fromLatin1(GetParam().logLine)));
    } else {
        EXPECT_TRUE(h.shell.logLines().filter(QStringLiteral("not started")).isEmpty());
    }
    // The same for each ending: a recording that did not start on the instrument does not hold up
    // the acquisition itself.
    EXPECT_EQ(applicationState(h), 18);
    // The watch must be taken off when the wait ends, or a later status report would still call
    // into it.
    EXPECT_FALSE(h.window(0).statusWatch);
}

INSTANTIATE_TEST_SUITE_P(Ends, FleetStartWait, ::testing::ValuesIn(kWaitEnds),
    [](const ::testing::TestParamInfo<WaitEnd>& info) { return std::string(info.param.name); });

// A stop on a radio module: only module 1, or a network of one, ends the acquisition.
struct StopCase {
    const char* name;
    std::int32_t module;
    std::int32_t modules;
    bool ends;
};

void PrintTo(const StopCase& stop, std::ostream* out)
{
    *out << stop.name;
}

// The acquisition ends when the module is 1 or the network has a single module. Module 3 of 4
// meets neither condition, 1 of 4 the first, and 3 of 1 the second.
const StopCase kStops[] = {
    {"ModuleThreeOfFour", 3, 4, false},
    {"ModuleOneOfFour", 1, 4, true},
    {"ModuleThreeAlone", 3, 1, true},
};

class FleetStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(FleetStop, ResetsTheToolsAndEndsTheAcquisitionOnlyThroughModuleOne)
{
    FleetHarness h{{{SlotKind::Acquiring}}};
    shelltest::FakeDeviceWindow& window = h.window(0);
    window.engine.radioOn = true;
    window.engine.linkedModule = GetParam().module;
    window.engine.modules = GetParam().modules;
    // Everything is put into the opposite of the expected state, so that each check below shows a
    // change made by the stop.
    window.timerSecondsRunning = true;
    shell::ToolSet& tools = window.tools();
    tools.setPressed(QStringLiteral("ID_Save"), true);
    tools.setPressed(QStringLiteral("ID_ViewTraces"), true);
    for (const char* key : {"ID_ExpFile", "ID_SetAlarms", "ID_Radio"})
        tools.tool(QString::fromLatin1(key)).setEnabled(false);

    h.fleet.setAcquisition(window.serial, false);

    EXPECT_EQ(window.engine.isAcquiring, !GetParam().ends);
    EXPECT_EQ(h.shell.windowCalls.contains(QStringLiteral("acquiring=0")), GetParam().ends);
    EXPECT_EQ(window.timerSecondsRunning, !GetParam().ends);
    // Independent of the case: with module 3 of 4 the engine keeps acquiring, yet the caption and
    // the tools return to their stopped state.
    EXPECT_EQ(acquireCaption(h, 0), QStringLiteral("Run "));
    for (const char* key : {"ID_Save", "ID_ViewTraces"}) {
        EXPECT_FALSE(tools.tool(QString::fromLatin1(key)).isPressed()) << key;
        EXPECT_FALSE(tools.tool(QString::fromLatin1(key)).isEnabled()) << key;
    }
    for (const char* key : {"ID_ExpFile", "ID_SetAlarms", "ID_Radio"})
        EXPECT_TRUE(tools.tool(QString::fromLatin1(key)).isEnabled()) << key;
    // The pressed tools are released without their handlers running.
    EXPECT_EQ(window.handlerActed, 0);
    EXPECT_TRUE(window.keys);
    EXPECT_EQ(applicationState(h), 17);
}

INSTANTIATE_TEST_SUITE_P(Modules, FleetStop, ::testing::ValuesIn(kStops),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(FleetAcquisition, StopAbortsADownloadFirst)
{
    FleetHarness h({{SlotKind::Acquiring}, {SlotKind::Acquiring}});
    h.window(0).members().downloading = true;

    h.fleet.setAcquisition(QString(), false);

    // The order is the point: the download of the first window is aborted before any engine is
    // told to stop, and the second window, which downloads nothing, gets no abort.
    EXPECT_EQ(h.shell.windowCalls, (QStringList{"aborting(3)", "acquiring=0", "acquiring=0"}));
}

}  // namespace
