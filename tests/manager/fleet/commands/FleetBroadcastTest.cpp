// The setting broadcasts over twelve device windows of every kind: which windows each one
// changes, that it changes them with their keys off, and that a still binding window is never
// touched.

#include "tests/manager/fleet/commands/FleetHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using fleettest::FleetHarness;
using fleettest::SlotKind;
using fleettest::SlotSpec;

namespace {

// Slot 2 is an idle window as the one that issues a command would be; slot 5 is still binding.
const std::vector<SlotSpec> kFleet{{SlotKind::Free}, {SlotKind::File}, {SlotKind::Idle}, {SlotKind::Acquiring},
    {SlotKind::Saving}, {SlotKind::Binding}, {SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring},
    {SlotKind::Free}, {SlotKind::Idle}, {SlotKind::Free}};

// Slots of kFleet by class, in ascending order because changedSince() builds its result in slot
// order and the vectors are compared element by element.
const std::vector<int> kIdle{2, 6, 10};
// Slot 4 is acquiring too, since the harness sets isAcquiring on a saving window, but it is left
// out here because its saving already runs.
const std::vector<int> kAcquiringNotSaving{3, 8};
// Instrument windows only: the file windows 1 and 7 are not saving either, yet they do not belong
// here.
const std::vector<int> kNotSaving{2, 3, 6, 8, 10};
const std::vector<int> kInstrument{2, 3, 4, 6, 8, 10};
const std::vector<int> kInUse{1, 2, 3, 4, 6, 7, 8, 10};
const std::vector<int> kFiles{1, 7};

// One row of the table: the call to make and the slots of kFleet whose state it must alter.
struct Broadcast {
    const char* name;
    std::function<void(fleet::ModulePlotter&)> run;
    std::vector<int> changed;
    // Only stepping a list lets the windows' handlers act.
    bool handlersAct = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure, where
// it would otherwise dump the struct's bytes.
void PrintTo(const Broadcast& broadcast, std::ostream* out)
{
    *out << broadcast.name;
}

// At namespace scope, so the lambda in the table can use it without a capture.
float gSplit = 0.7F;

// The slot lists are copied into the rows during static initialisation, so they must stay defined
// above this table. A row's arguments have to move a window away from the harness's starting
// state, where lists stand at index 0 and no tool is pressed; a call that left the text of
// stateOf() as it was would count as no change.
const std::vector<Broadcast> kBroadcasts{
    {"setHighChannelsAll", [](auto& f) { f.setHighChannelsAll(1); }, kIdle},
    {"setLowChannelsAll", [](auto& f) { f.setLowChannelsAll(1); }, kIdle},
    {"setAccelerometerChannelsAll", [](auto& f) { f.setAccelerometerChannelsAll(1); }, kIdle},
    {"setTriggerChannelsAll", [](auto& f) { f.setTriggerChannelsAll(1); }, kIdle},
    {"startSavingAll", [](auto& f) { f.startSavingAll(); }, kAcquiringNotSaving},
    {"setExportFileAll", [](auto& f) { f.setExportFileAll(true); }, kNotSaving},
    {"setSiteNumberAll", [](auto& f) { f.setSiteNumberAll(2); }, kIdle},
    {"setFrequencyAll", [](auto& f) { f.setFrequencyAll(1); }, kIdle},
    {"setDurationAll", [](auto& f) { f.setDurationAll(600); }, kIdle},
    {"setToolBarHiddenAll", [](auto& f) { f.setToolBarHiddenAll(1); }, kInstrument},
    {"setChannelButtonAll", [](auto& f) { f.setChannelButtonAll(QStringLiteral("ID_North_Hi"), 0, 1); }, kInUse},
    {"setFullScreenAll", [](auto& f) { f.setFullScreenAll(true); }, kInUse},
    {"setUpDownAll", [](auto& f) { f.setUpDownAll(QStringLiteral("ID_Grid"), 1); }, kInUse, true},
    {"setSecondAll", [](auto& f) { f.setSecondAll(10); }, kInUse},
    {"setGainViewVelAll", [](auto& f) { f.setGainViewVelAll(3); }, kInUse},
    {"setGainViewAccAll", [](auto& f) { f.setGainViewAccAll(3); }, kInUse},
    {"setGridAll", [](auto& f) { f.setGridAll(3); }, kInUse},
    {"setRotateAll", [](auto& f) { f.setRotateAll(true); }, kInUse},
    {"setMovingTracesAll", [](auto& f) { f.setMovingTracesAll(true); }, kInUse},
    {"setHorizontalAll", [](auto& f) { f.setHorizontalAll(gSplit); }, kInUse},
    {"setGridShowAll", [](auto& f) { f.setGridShowAll(true, false); }, kInUse},
    {"snapshotAll", [](auto& f) { f.snapshotAll(); }, kInUse},
    {"presentTimeAll", [](auto& f) { f.presentTimeAll(); }, kInUse},
    {"backViewAll", [](auto& f) { f.backViewAll(); }, kFiles},
    {"nextViewAll", [](auto& f) { f.nextViewAll(); }, kFiles},
    {"setClockAll", [](auto& f) { f.setClockAll(); }, kIdle},
};

class FleetBroadcastTest : public ::testing::TestWithParam<Broadcast> {};

TEST(FleetBroadcastTable, CoversEveryBroadcastOnce)
{
    // This number has to move with the table whenever a row is added or removed.
    EXPECT_EQ(kBroadcasts.size(), 26U);
}

TEST_P(FleetBroadcastTest, ChangesExactlyTheWindowsOfItsClassWithTheirKeysOff)
{
    FleetHarness h(kFleet);
    const QStringList before = h.states();

    GetParam().run(h.fleet);

    // Equality catches both a window that was missed and one that should have been left alone.
    EXPECT_EQ(h.changedSince(before), GetParam().changed);
    // The harness zeroes the handler counters after its setup, so a count above zero comes from
    // the broadcast itself.
    if (!GetParam().handlersAct) {
        EXPECT_EQ(h.handlersActed(), 0);
    }
    // The keys must be on again afterwards, or the windows would stay deaf to their toolbars.
    EXPECT_TRUE(h.allKeysOn());
}

TEST_P(FleetBroadcastTest, WithNoWindowInUseChangesNothing)
{
    // The ten slots past these two descriptions are free as well.
    FleetHarness h({{SlotKind::Free}, {SlotKind::Binding}});
    const QStringList before = h.states();

    GetParam().run(h.fleet);

    EXPECT_TRUE(h.changedSince(before).empty());
    const bool isClock = QString::fromLatin1(GetParam().name) == QStringLiteral("setClockAll");
    // Setting the clock asks the bridge once even when no window takes part; for the other rows
    // the same filter must find nothing.
    EXPECT_EQ(h.shell.bridge.calls.filter(QStringLiteral("setLocalTimeAll")).size(), isClock ? 1 : 0);
}

// The row's name becomes the test's suffix, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllBroadcasts, FleetBroadcastTest, ::testing::ValuesIn(kBroadcasts),
    [](const ::testing::TestParamInfo<Broadcast>& info) { return std::string(info.param.name); });

}  // namespace
