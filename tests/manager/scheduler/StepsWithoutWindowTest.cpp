// The steps for an entry whose instrument no device window shows, on the bridge's scheduler:
// what each changes of the entry, its row and its file, and what it asks of the fleet.

#include "manager/scheduler/ScheduleGrid.h"
#include "platform/messages/PostedMessage.h"
#include "shared/BridgeMessages.h"
#include "shared/ScheduleFlags.h"
#include "shared/ScheduleSteps.h"
#include "tests/manager/scheduler/StepsHarness.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

namespace F = shared::ScheduleFlags;
using scheduler::ScheduleGrid;
using scheduletest::StepsHarness;

// Base flags of the entries in these tests. Where a case needs a different entry, another flag is
// ORed on top, so this value must not already hold kSuspended or kKeep.
constexpr std::uint32_t kPlan = F::kByTime | F::kRecordOnInstrument;
// Zero-based offset into an entry's stored file, so the ninth byte. Its bit 0x1 is the one
// compared after each step.
constexpr int kFlagsByte = 8;

// The checks look at entry 0 in grid row 1 whatever slot says. Cases with slot 64 or 70 therefore
// also show that a step leaves an entry it does not name alone.
struct StepCase {
    const char* name;
    std::int64_t step;
    std::int64_t slot;
    // nullopt: the status stays as it was.
    std::optional<QString> status;
    // Compared as a whole list, so an extra line or a changed order fails as well as a missing
    // one.
    QStringList log;
    QStringList fleet;
    // Disabled, re-registered and its file rewritten.
    bool markedDone;
    // Bit 0x1 in the table only.
    bool suspendedInTable;
};

// The constants from here to kStepCases are initialised in order of definition, and each builds on
// the ones above it, so they cannot be reordered.
const QString kStepsKey = StepsHarness::kSerial;
const QString kNoWindowFailure = QStringLiteral("SCHEDULE_SAVE_FAILED: ") + kStepsKey + QStringLiteral(" (no window)");
// The serial is spelled out here and again in the "suspended" case, so a change of the harness's
// serial has to be repeated in both.
const QString kNoWindowDisabled = QStringLiteral("Schedule: no window shows serial \"QM3/2001\"; the entry is disabled");

// A marked-done entry is suspended in the table too, but "suspended" sets only the table's bit and
// leaves the file alone. A failed save may still have asked the fleet first: "save on instrument"
// logs its request, then the failure. In "no such slot", the 7 of the log line is the number of
// the close step and 70 the slot passed in.
const StepCase kStepCases[] = {
    {"close", shared::WEPM_SCHEDULE_CLOSE, 0, QStringLiteral("Closing ..."), {}, {}, false, false},
    {"start", shared::WEPM_SCHEDULE_START_ACQUIRE, 0, QStringLiteral("Start acquiring ..."), {}, {}, false, false},
    {"stop", shared::WEPM_SCHEDULE_STOP_ACQUIRE, 0, QStringLiteral("Stopped acquiring ..."), {},
        {QStringLiteral("setAcquisition(%1, 0)").arg(kStepsKey)}, false, false},
    // Nothing can record without a window: the run failed, and says so.
    {"save both", shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK_AND_FILE, 0, QStringLiteral("Save failed"),
        {kNoWindowFailure}, {}, false, false},
    {"save on instrument", shared::WEPM_SCHEDULE_SAVING_ON_ZELVARK, 0, QStringLiteral("Save failed"),
        {QStringLiteral("SCHEDULE_SAVING_ON_ZELVARK: ") + kStepsKey, kNoWindowFailure},
        {QStringLiteral("startSavingOnDevice(%1, 1, 1)").arg(kStepsKey)}, false, false},
    {"save on file", shared::WEPM_SCHEDULE_SAVING_ON_FILE, 0, QStringLiteral("Save failed"), {kNoWindowFailure},
        {QStringLiteral("startSavingOnFile(%1, 1)").arg(kStepsKey)}, false, false},
    {"export", shared::WEPM_SCHEDULE_EXPORT_TRACE, 0, QStringLiteral("Disabled"), {kNoWindowDisabled}, {}, true, true},
    {"import", shared::WEPM_SCHEDULE_IMPORT_TRACE, 0, QStringLiteral("Disabled"), {kNoWindowDisabled}, {}, true, true},
    {"duration", shared::WEPM_SCHEDULE_DURATION_TIME, 0, QStringLiteral("Disabled"), {kNoWindowDisabled}, {}, true, true},
    {"clock", shared::WEPM_SCHEDULE_SET_CLOCK, 0, QStringLiteral("Disabled"), {kNoWindowDisabled}, {}, true, true},
    {"full", shared::WEPM_SCHEDULE_FULL, 64, std::nullopt, {QStringLiteral("Max schedule: 64")}, {}, false, false},
    {"suspended", shared::WEPM_SCHEDULE_SUSPENDED, 0, QStringLiteral("Disabled"),
        {QStringLiteral("Schedule: no instrument answers to serial \"QM3/2001\"; the entry is disabled")}, {}, false, true},
    {"ready", shared::WEPM_SCHEDULE_READY, 0, QStringLiteral("Ready to start..."), {}, {}, false, false},
    {"no such slot", shared::WEPM_SCHEDULE_CLOSE, 70, std::nullopt,
        {QStringLiteral("Schedule: step 7 for slot 70, which has no entry")}, {}, false, false},
};

TEST(StepsWithoutWindowTest, EachStepChangesWhatItOwns)
{
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the status, journal and file of one step out of the
        // next.
        auto harness = std::make_unique<StepsHarness>();
        // The checks below rely on slot 0 being shown in grid row 1. A failed ASSERT leaves the
        // whole test, so the cases after it do not run.
        ASSERT_EQ(harness->addEntry(kPlan), 0);
        const QString file = harness->entry(0).fileName;
        const std::optional<QByteArray> stored = harness->base.fileBytes(file);
        ASSERT_TRUE(stored);
        const QString statusBefore = harness->cell(1, ScheduleGrid::kStatusColumn);
        // The counter is a running total that setting up may already have raised, so only the
        // difference is checked.
        const int releasesBefore = harness->allWindowsReleases;
        // Reading the lines also uses them up. This drops what adding the entry logged, so the
        // later read holds the step's lines alone.
        harness->newLogLines();

        harness->handle(c.step, c.slot);

        EXPECT_EQ(harness->cell(1, ScheduleGrid::kStatusColumn), c.status.value_or(statusBefore));
        EXPECT_EQ(harness->newLogLines(), c.log);
        // The journal is not emptied beforehand, so this also requires that adding an entry asks
        // nothing of the fleet.
        EXPECT_EQ(harness->fleet.journal, c.fleet);
        EXPECT_TRUE(harness->opener.calls.isEmpty());
        EXPECT_TRUE(harness->readyCalls().isEmpty());
        // Ready is the one step here that releases all windows, and it must do so exactly once.
        EXPECT_EQ(harness->allWindowsReleases - releasesBefore, c.step == shared::WEPM_SCHEDULE_READY ? 1 : 0);
        EXPECT_EQ(harness->entry(0).has(F::kSuspended), c.suspendedInTable);
        // The X follows markedDone and not the status: the "suspended" case reads "Disabled" in
        // its status column while this cell stays empty.
        EXPECT_EQ(harness->cell(1, ScheduleGrid::kDisabledColumn), c.markedDone ? QStringLiteral("X") : QString());
        const std::optional<QByteArray> now = harness->base.fileBytes(file);
        ASSERT_TRUE(now);
        EXPECT_EQ(static_cast<int>(now->at(kFlagsByte)) & 0x1, c.markedDone ? 1 : 0);
        if (!c.markedDone) {
            // The flag check covers a single bit; this one catches a rewrite that altered any
            // other byte.
            EXPECT_EQ(*now, *stored);
        }
    }
}

// Serials that no listed instrument has, among them ones the eye takes for the listed one.
TEST(StepsWithoutWindowTest, AnEntryWhoseInstrumentIsNotListedAtItsStartSaysSoAsItIsDisabled)
{
    const struct {
        QString serial;
        QString shown;
    } cases[] = {
        {QStringLiteral("QM3/9999"), QStringLiteral("\"QM3/9999\"")},
        {QStringLiteral(" QM3/2001"), QStringLiteral("\" QM3/2001\"")},
        {QStringLiteral("QM3\u00A02001"), QStringLiteral("\"QM3\\xa02001\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        StepsHarness harness;
        ASSERT_EQ(harness.addEntry(kPlan, std::chrono::minutes(2), 60, c.serial), 0);
        harness.newLogLines();

        // No step is handed over by hand here. The entry starts two minutes ahead and the clock
        // moves three, so the scheduler itself reaches the start and finds no instrument.
        harness.advance(std::chrono::minutes(3));

        EXPECT_EQ(harness.newLogLines(),
            QStringList{QStringLiteral("Schedule: no instrument answers to serial ") + c.shown +
                QStringLiteral("; the entry is disabled")});
        EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Disabled"));
    }
}

// Disabled by the operator, or marked done by the program: no instrument is missing.
TEST(StepsWithoutWindowTest, AnEntryDisabledByTheProgramIsNotSaidToMissItsInstrument)
{
    // Slot 0 is suspended from the beginning; slot 1 starts enabled and is marked done by the
    // duration step. They show in rows 1 and 2.
    StepsHarness harness;
    harness.addEntry(kPlan | F::kSuspended);
    harness.addEntry(kPlan);
    harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, 1);
    const QStringList lines = harness.newLogLines();

    // Filtered, not compared whole, because the duration step rightly logs that no window shows
    // the serial. The full list is printed on failure.
    EXPECT_TRUE(lines.filter(QStringLiteral("no instrument answers")).isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Disabled"));
    EXPECT_EQ(harness.cell(2, ScheduleGrid::kStatusColumn), QStringLiteral("Disabled"));
}

TEST(StepsWithoutWindowTest, MarkedDoneEntryIsSuspendedByTheBridge)
{
    StepsHarness harness;
    harness.addEntry(kPlan);
    // Drops the steps that adding the entry caused, so the count below starts from the duration
    // step.
    harness.handled.clear();
    harness.handle(shared::WEPM_SCHEDULE_DURATION_TIME, 0);
    // The first is the duration step passed in, the second the one the bridge sends once the entry
    // is registered again as disabled. The ASSERT also guards back() against an empty list.
    ASSERT_EQ(harness.handled.size(), 2u);
    EXPECT_EQ(harness.handled.back().step, shared::WEPM_SCHEDULE_SUSPENDED);
    EXPECT_EQ(harness.handled.back().slot, 0);
    EXPECT_EQ(harness.base.scheduler.state(0), 1u);
}

TEST(StepsWithoutWindowTest, DeleteShowsItsStatusThenRemovesTheRow)
{
    StepsHarness harness;
    harness.addEntry(kPlan);
    harness.addEntry(kPlan | F::kKeep);
    // Both names are read before the deletion, since the later entry moves from slot 1 to slot 0
    // and could not be told apart by slot afterwards.
    const QString file = harness.entry(0).fileName;
    const QString laterFile = harness.entry(1).fileName;
    QString statusAtRemoval;
    // The status vanishes with its row, so it is read from inside the bridge's delete call, while
    // row 1 still belongs to the first entry.
    harness.base.bridge.onDelete = [&] { statusAtRemoval = harness.cell(1, ScheduleGrid::kStatusColumn); };

    harness.handle(shared::WEPM_SCHEDULE_DELETE, 0);

    EXPECT_EQ(statusAtRemoval, QStringLiteral("Deleting schedule..."));
    // One heading row and the one entry left.
    EXPECT_EQ(harness.rows(), 2);
    EXPECT_FALSE(harness.base.fileBytes(file));
    EXPECT_EQ(harness.entry(0).fileName, laterFile);
    EXPECT_NE(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Deleting schedule..."));
}

// Hands the steps posted to it to the program's step handling, as the main window does.
class StepReceiver final : public QObject {
public:
    explicit StepReceiver(StepsHarness& harness) : harness_(harness) {}

protected:
    // The message carries the step in wParam and the slot in lParam. Any other event goes on to
    // QObject, which needs it for its own work.
    bool event(QEvent* event) override
    {
        const platform::PostedMessage* posted = platform::PostedMessage::from(event);
        if (!posted)
            return QObject::event(event);
        harness_.port.handleScheduleStep(posted->wParam(), posted->lParam());
        return true;
    }

private:
    // Not owned: the harness must be declared before the receiver so that it is destroyed after
    // it.
    StepsHarness& harness_;
};

// Entries that end together: the bridge posts every deletion before the program has removed
// any entry, so each later one names a slot from before the removals.
TEST(StepsWithoutWindowTest, StepsPostedBeforeARemovalFindTheirEntriesAfterIt)
{
    StepsHarness harness;
    for (int i = 0; i < 3; ++i)
        harness.addEntry(kPlan);
    harness.addEntry(kPlan | F::kKeep);
    const QString kept = harness.entry(3).fileName;
    harness.newLogLines();
    StepReceiver receiver(harness);
    // With entries A, B, C and K, taking the slots literally would remove A, then C from slot 1 of
    // B, C, K, and then find nothing at slot 2. B would survive and a line would be logged, which
    // the checks below rule out.
    for (int slot = 0; slot < 3; ++slot) {
        // Qt's event queue takes ownership of the posted message and deletes it after delivery.
        QCoreApplication::postEvent(
            &receiver, new platform::PostedMessage(shared::WEPM_SCHEDULE, shared::WEPM_SCHEDULE_DELETE, slot));
    }

    // Delivers in the order of posting, all before it returns.
    QCoreApplication::sendPostedEvents();

    ASSERT_EQ(harness.rows(), 2);
    EXPECT_EQ(harness.entry(0).fileName, kept);
    EXPECT_TRUE(harness.newLogLines().isEmpty());
    // A step posted after the removals names the slot the entry has now.
    QCoreApplication::postEvent(&receiver, new platform::PostedMessage(shared::WEPM_SCHEDULE, shared::WEPM_SCHEDULE_START_ACQUIRE, 0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(harness.cell(1, ScheduleGrid::kStatusColumn), QStringLiteral("Start acquiring ..."));
}

}  // namespace
