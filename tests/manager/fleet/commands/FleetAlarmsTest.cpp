// The alarm bookkeeping across the device windows: which windows re-read their alarm masks and
// lay out their alarm pane again, which show a stored time window, and how the windows that can
// alarm are counted, asked and reset for the alarm e-mail.

#include "tests/manager/fleet/commands/FleetHarness.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <ostream>

using fleettest::FleetHarness;
using fleettest::SlotKind;
using fleettest::SlotSpec;

namespace {

// Twelve, which is why the full slot lists below run up to 11.
constexpr int kSlots = shell::ProgramGlobals::kDeviceWindows;

// A window of the bookkeeping fleet: its kind and what its engine and members report.
struct AlarmSlot {
    // The defaults describe a window that can lay out its alarm pane, so a row of the table names
    // only what sets it apart.
    SlotKind kind = SlotKind::Free;
    std::int32_t module = 0;
    bool radio = false;
    bool resizable = true;
    bool minimised = false;
    // With 0 there is no height to lay the pane out in, and the window is skipped for that step.
    std::int32_t scaleHeight = 3000;
};

// The fleet's slots as the harness makes them, from any description with a kind.
template <typename Described>
std::vector<SlotSpec> kindsOf(const std::vector<Described>& described)
{
    // Serves both kinds of description in this file, as it needs nothing but their kind. The
    // remaining fields are applied afterwards by the matching prepare.
    std::vector<SlotSpec> kinds;
    for (const Described& slot : described)
        kinds.emplace_back(slot.kind);
    return kinds;
}

void prepare(FleetHarness& h, const std::vector<AlarmSlot>& described)
{
    for (std::size_t i = 0; i < described.size(); ++i) {
        shelltest::FakeDeviceWindow& window = h.window(static_cast<int>(i));
        window.engine.linkedModule = described[i].module;
        window.engine.radioOn = described[i].radio;
        window.members().resizable = described[i].resizable;
        window.scaleHeightTwips = described[i].scaleHeight;
        if (described[i].minimised)
            window.subWindow().showMinimized();
        // Comes last, because minimising the window may itself cause calls that would be counted
        // as the fleet's.
        window.memberCalls.clear();
    }
}

// Looks at all twelve slots, free ones included, so comparing the result with a list also proves
// that no other slot was touched.
std::vector<int> slotsWhere(FleetHarness& h, const std::function<bool(shelltest::FakeDeviceWindow&)>& holds)
{
    std::vector<int> found;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (holds(h.window(slot)))
            found.push_back(slot);
    }
    return found;
}

// Matches up to the opening bracket, so that "resizeAlarm" finds "resizeAlarm(3)" but not a longer
// name that begins the same way.
bool called(shelltest::FakeDeviceWindow& window, const QString& member)
{
    return std::any_of(window.memberCalls.cbegin(), window.memberCalls.cend(),
        [&member](const QString& call) { return call.startsWith(member + u'('); });
}

// Slots 0-3 differ in module and radio, 4-5 are not idle instrument windows, 6-8 cannot lay
// out their pane, 9 is still binding.
const std::vector<AlarmSlot> kMaskFleet{
    {SlotKind::Idle, 3, true},
    {SlotKind::Idle, 1, true},
    {SlotKind::Idle, 2, true},
    {SlotKind::Idle, 3, false},
    {SlotKind::Acquiring, 3, true},
    {SlotKind::File, 3, true},
    {SlotKind::Idle, 3, true, true, true},
    {SlotKind::Idle, 3, true, false},
    {SlotKind::Idle, 3, true, true, false, 0},
    {SlotKind::Binding, 3, true},
};

struct MaskCase {
    std::int16_t module;
    // Slots whose engine read its mask exactly once; a second read would drop the slot from the
    // list.
    std::vector<int> maskRead;
    // Not a subset of maskRead: slot 3, with its radio off, has its pane laid out without a mask
    // read, while 6 to 8 read the mask but cannot lay out the pane.
    std::vector<int> paneResized;
};

void PrintTo(const MaskCase& c, std::ostream* out)
{
    *out << "module " << c.module;
}

class UpdateAlarmMaskAllTest : public ::testing::TestWithParam<MaskCase> {};

// For module 3 the masks are read in slots 0, 6, 7 and 8, which are that module, and in slot 1,
// which is module 1 and belongs to each of the cases. Slot 2, module 2, is passed over. Slots 4, 5
// and 9 also carry module 3 but are not idle.
TEST_P(UpdateAlarmMaskAllTest, ReachesIdleWindowsOfTheModuleOrOfModuleOne)
{
    FleetHarness h(kindsOf(kMaskFleet));
    prepare(h, kMaskFleet);
    // Confirms that slot 6 really reports itself minimised; otherwise its missing pane layout
    // would have another cause.
    ASSERT_EQ(h.window(6).geometryTwips().state, shell::FormGeometry::kMinimised);

    h.fleet.updateAlarmMaskAll(GetParam().module);

    EXPECT_EQ(slotsWhere(h, [](auto& w) { return w.engine.alarmMaskReads == 1; }), GetParam().maskRead);
    EXPECT_EQ(slotsWhere(h, [](auto& w) { return called(w, QStringLiteral("resizeAlarm")); }), GetParam().paneResized);
    EXPECT_TRUE(h.allKeysOn());
}

// Module 0 stands for all modules: slot 2 joins the others there, while the slots that are not
// idle stay out.
INSTANTIATE_TEST_SUITE_P(Modules, UpdateAlarmMaskAllTest,
    ::testing::Values(MaskCase{3, {0, 1, 6, 7, 8}, {0, 1, 3}}, MaskCase{1, {1}, {1}},
        MaskCase{2, {1, 2}, {1, 2}}, MaskCase{0, {0, 1, 2, 6, 7, 8}, {0, 1, 2, 3}}),
    [](const auto& info) { return "Module" + std::to_string(info.param.module); });

TEST(PlotTraceFrameAllTest, ShowsTheTimeWindowInEveryRecordingThatIsNotDownloading)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Idle}, {SlotKind::Idle}, {SlotKind::File}, {SlotKind::Acquiring},
        {SlotKind::Binding}, {SlotKind::Free}});
    // Every slot gets a trace name, even the free and binding ones, so that these are passed over
    // for their state and not for lack of a recording.
    for (int slot = 0; slot < kSlots; ++slot)
        h.window(slot).engine.traceName = QStringLiteral("trace %1.trc").arg(slot);
    h.window(1).members().downloading = true;
    // An idle window without a trace name has nothing to show, so slot 2 drops out, as slot 1 does
    // for its download.
    h.window(2).engine.traceName.clear();

    h.fleet.plotTraceFrameAll(1000.5, 30, 1012.25);

    EXPECT_EQ(slotsWhere(h, [](auto& w) { return called(w, QStringLiteral("plotTraceFrame")); }),
        (std::vector<int>{0, 3, 4}));
    // The file window gets its own slot number first and then the three values unchanged.
    EXPECT_EQ(h.window(3).memberCalls, QStringList{QStringLiteral("plotTraceFrame(3,1000.5,30,1012.25)")});
}

// What a window reports for the alarm e-mail.
struct MailSlot {
    SlotKind kind;
    std::int32_t alarmLevels = 8;
    // Any value but 0 means ready: the TwoOfTwoReady case uses both -1 and 1.
    std::int32_t ready = 0;
};

struct ReadyCase {
    const char* name;
    std::vector<MailSlot> described;
    std::int32_t alarming;
    // Also true when no window is alarming, as there is then none left to wait for.
    bool allReady;
};

void PrintTo(const ReadyCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every window has alarms counted and its wait running; free ones too.
void prepare(FleetHarness& h, const std::vector<MailSlot>& described)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        shelltest::FakeDeviceWindow& window = h.window(slot);
        // Slots beyond the description count as free but still get 8 levels and a ready mark of 0,
        // so that a fleet that wrongly asked them would give a different answer.
        const MailSlot spec = slot < static_cast<int>(described.size()) ? described[slot] : MailSlot{SlotKind::Free};
        window.engine.alarmLevels = spec.alarmLevels;
        window.members().countAlm = 5;
        window.members().countAlmReady = spec.ready;
        window.timeOutEventsRunning = true;
        // A binding window is made to acquire as well, so that its unfinished binding is the one
        // thing that keeps it out. The other slots keep what the harness gave them.
        window.engine.isAcquiring = window.engine.isAcquiring || spec.kind == SlotKind::Binding;
    }
}

// Only windows in use, acquiring, with alarm levels count: an idle window, one without levels,
// a file window and an acquiring one still binding never do, whatever their counters say.
const std::vector<MailSlot> kBystanders{{SlotKind::Idle, 8, 0}, {SlotKind::Acquiring, 0, 0}, {SlotKind::File, 8, 0},
    {SlotKind::Binding, 8, 0}};

// Appends the bystanders, so the windows that do count keep the lowest slots, beginning at 0.
std::vector<MailSlot> withBystanders(std::vector<MailSlot> described)
{
    described.insert(described.end(), kBystanders.begin(), kBystanders.end());
    return described;
}

class AlarmReadinessTest : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(AlarmReadinessTest, CountsAndAsksTheAlarmingWindowsOnly)
{
    FleetHarness h(kindsOf(GetParam().described));
    prepare(h, GetParam().described);

    EXPECT_EQ(h.fleet.countAlarmingWindows(), GetParam().alarming);
    EXPECT_EQ(h.fleet.isAllAlarmsReady(), GetParam().allReady);
}

// In OneOfTwoReady the first two slots count, which gives 2, and the one with ready 0 makes the
// answer false. In TwoOfTwoReady the four bystanders still hold 0, yet the answer is true, so they
// were not asked.
INSTANTIATE_TEST_SUITE_P(Fleets, AlarmReadinessTest,
    ::testing::Values(ReadyCase{"NoWindow", {}, 0, true}, ReadyCase{"OnlyBystanders", kBystanders, 0, true},
        ReadyCase{"OneOfTwoReady", withBystanders({{SlotKind::Acquiring, 8, 0}, {SlotKind::Saving, 8, -1}}), 2, false},
        ReadyCase{"TwoOfTwoReady", withBystanders({{SlotKind::Acquiring, 8, -1}, {SlotKind::Saving, 8, 1}}), 2, true},
        ReadyCase{"OneReady", withBystanders({{SlotKind::Saving, 1, -1}}), 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResetAlarmCountersAllTest, ClearsTheCountersAndStopsTheWaitOfAlarmingWindowsOnly)
{
    // Slots 0 and 1 are alarming, 2 to 5 are the bystanders and 6 to 11 are free.
    const std::vector<MailSlot> described = withBystanders({{SlotKind::Acquiring, 8, -1}, {SlotKind::Saving, 8, 0}});
    FleetHarness h(kindsOf(described));
    prepare(h, described);

    h.fleet.resetAlarmCountersAll();

    const auto reset = [](shelltest::FakeDeviceWindow& w) {
        return w.members().countAlm == 0 && w.members().countAlmReady == 0 && !w.timeOutEventsRunning;
    };
    const auto untouched = [](shelltest::FakeDeviceWindow& w) {
        return w.members().countAlm == 5 && w.timeOutEventsRunning;
    };
    EXPECT_EQ(slotsWhere(h, reset), (std::vector<int>{0, 1}));
    // The two lists together cover all twelve slots. A window reset in part, with its counter
    // cleared but its wait still running, would be missing from both.
    EXPECT_EQ(slotsWhere(h, untouched), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(ClearMultipleAlarmAllTest, EndsThePeriodForEveryWindowInUse)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Acquiring}, {SlotKind::File}, {SlotKind::Binding}, {SlotKind::Free}});
    // Set in all slots, so that the flag left standing in the binding and free ones shows that
    // they were not reached.
    for (int slot = 0; slot < kSlots; ++slot)
        h.window(slot).members().activeMultipleAlarm = true;

    h.fleet.clearMultipleAlarmAll();

    EXPECT_EQ(slotsWhere(h, [](auto& w) { return !w.members().activeMultipleAlarm; }), (std::vector<int>{0, 1, 2}));
}

TEST(BeepAllTest, ReachesEveryEngineInUseFileWindowsIncluded)
{
    FleetHarness h({{SlotKind::Idle}, {SlotKind::Saving}, {SlotKind::File}, {SlotKind::Binding}, {SlotKind::Free}});

    h.fleet.beepAll();

    EXPECT_EQ(slotsWhere(h, [](auto& w) { return w.engine.beeps == 1; }), (std::vector<int>{0, 1, 2}));
    // Checked besides the first list because a slot that beeped twice would appear in neither.
    EXPECT_EQ(slotsWhere(h, [](auto& w) { return w.engine.beeps == 0; }), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

}  // namespace
