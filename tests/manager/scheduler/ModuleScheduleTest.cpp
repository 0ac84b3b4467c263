// The schedule store's changes of registered entries: new ones, removals, done ones, the timer
// lookup, and what a refusal or a failure leaves behind.

#include "tests/manager/scheduler/ScheduleHarness.h"

#include "shared/ScheduleFlags.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using scheduler::ScheduleEntry;
using scheduler::ScheduleGrid;
using scheduletest::ScheduleHarness;
namespace F = shared::ScheduleFlags;

// By default the start lies a day after the frozen present, so the entry is still to come. A
// negative offset makes one that has already expired.
ScheduleEntry newEntry(const QString& serial, std::int64_t startInSeconds = 86400, std::uint32_t flags = F::kByTime)
{
    const QDateTime start = scheduletest::frozenNow().addSecs(startInSeconds);
    ScheduleEntry entry;
    entry.flags = flags;
    entry.serial = serial;
    // The day is the fourth value, after the 8, and not the third. All are set by position, so a
    // changed order would still compile.
    entry.start = {static_cast<std::uint16_t>(start.date().year()), static_cast<std::uint16_t>(start.date().month()),
        8, static_cast<std::uint16_t>(start.date().day()), static_cast<std::uint16_t>(start.time().hour()),
        static_cast<std::uint16_t>(start.time().minute()), static_cast<std::uint16_t>(start.time().second()), 0};
    entry.duration = 60.0;
    return entry;
}

// Entries added as the entry panel adds them, their ids a second apart under the frozen clock.
std::vector<ScheduleEntry> addEntries(ScheduleHarness& harness, int count)
{
    // These tests add entries without loading first, so no initSchedules() has made the folder.
    QDir().mkpath(harness.folderPath);
    std::vector<ScheduleEntry> added;
    for (int i = 0; i < count; ++i) {
        ScheduleEntry entry = newEntry(QStringLiteral("SN%1").arg(i));
        // The call fills in the entry it is given, its file name among the rest, so the copy is
        // taken afterwards. EXPECT is used because ASSERT returns without a value, which a
        // function returning a vector cannot do.
        EXPECT_TRUE(harness.module.addNewSchedule(entry));
        added.push_back(entry);
    }
    return added;
}

TEST(ModuleScheduleTest, NewEntriesSavedInOneSecondGetDistinctIds)
{
    ScheduleHarness harness;
    const std::vector<ScheduleEntry> added = addEntries(harness, 1);
    const QString first = QStringLiteral("Schedule 2014-03-05 09.07.03.schedule");
    const QByteArray firstBytes = *harness.fileBytes(first);
    // Adds a second SN0 while the clock stands still. Its id would be 09.07.03 again, but that
    // file exists, so it moves on by a second to 09.07.04 and the first file is not overwritten.
    addEntries(harness, 1);

    EXPECT_EQ(harness.files(), (QStringList{first, QStringLiteral("Schedule 2014-03-05 09.07.04.schedule")}));
    EXPECT_EQ(harness.fileBytes(first), firstBytes);
    EXPECT_EQ(harness.table[1].id(), QStringLiteral("2014-03-05 09.07.04"));
    EXPECT_EQ(harness.table[0].fileName, added[0].fileName);
}

TEST(ModuleScheduleTest, RemovingTheFirstOfThreeShiftsTheOthersEverywhere)
{
    ScheduleHarness harness;
    const std::vector<ScheduleEntry> added = addEntries(harness, 3);

    harness.module.removeSchedule(0);

    ASSERT_EQ(harness.bridge.deleted.size(), 1u);
    // The bridge is handed the removed entry with kSuspended set, though newEntry() did not set
    // it.
    EXPECT_TRUE(harness.bridge.deleted[0].flags & F::kSuspended);
    EXPECT_FALSE(harness.fileBytes(added[0].fileName));
    EXPECT_EQ(harness.scheduler.scheduleCount(), 2u);
    ASSERT_EQ(harness.gridWidget.Rows(), 3);
    for (int slot = 0; slot < 2; ++slot) {
        const ScheduleEntry& moved = harness.table[static_cast<std::size_t>(slot)];
        // The entry now in this slot was one further on before the removal: slot 0 holds the
        // former slot 1.
        const ScheduleEntry& was = added[static_cast<std::size_t>(slot + 1)];
        EXPECT_EQ(moved.index, slot);
        EXPECT_EQ(moved.fileName, was.fileName);
        EXPECT_TRUE(harness.fileBytes(was.fileName));
        // The bridge keeps the serial as 16 characters padded with blanks and no terminator, so
        // the length is given and the expected text is padded alike.
        EXPECT_EQ(QByteArray(harness.scheduler.entry(slot).serial.data(), 16), was.serial.toLatin1().leftJustified(16));
        // The first column counts from 1, so it has to be renumbered when the rows move up.
        EXPECT_EQ(harness.text(slot + 1, 0), QString::number(slot + 1));
        EXPECT_EQ(harness.text(slot + 1, 1), was.serial.leftJustified(16));
    }
}

TEST(ModuleScheduleTest, DoneEntryIsDisabledEverywhere)
{
    ScheduleHarness harness;
    const std::vector<ScheduleEntry> added = addEntries(harness, 4);

    harness.module.markScheduleDone(3);

    EXPECT_TRUE(harness.scheduler.entry(3).flags & F::kSuspended);
    const std::optional<QByteArray> file = harness.fileBytes(added[3].fileName);
    ASSERT_TRUE(file);
    // Byte 8 of the file holds the part of the flags with kSuspended. The cast keeps a negative
    // char from spreading its sign into the higher bits.
    EXPECT_TRUE(static_cast<std::uint8_t>(file->at(8)) & F::kSuspended);
    EXPECT_EQ(harness.text(4, ScheduleGrid::kDisabledColumn), QStringLiteral("X"));
    EXPECT_EQ(harness.text(4, ScheduleGrid::kStatusColumn), QStringLiteral("Disabled"));
    EXPECT_FALSE(harness.bold(4, ScheduleGrid::kStatusColumn));
    EXPECT_EQ(harness.color(4, 1), ScheduleGrid::kDisabledColor);
}

TEST(ModuleScheduleTest, SlotsOutsideTheRowsAreLeftAlone)
{
    ScheduleHarness harness;
    addEntries(harness, 2);
    const QStringList files = harness.files();
    // With two entries these are one below the first slot, the first free slot, and one past the
    // last of 64.
    for (const int slot : {-1, 2, 64}) {
        harness.module.removeSchedule(slot);
        harness.module.markScheduleDone(slot);
    }
    EXPECT_TRUE(harness.bridge.deleted.empty());
    EXPECT_EQ(harness.files(), files);
    EXPECT_EQ(harness.gridWidget.Rows(), 3);
}

TEST(ModuleScheduleTest, TimerIdAnswersTheFlagsOfItsEntry)
{
    ScheduleHarness harness;
    QDir().mkpath(harness.folderPath);
    for (int i = 0; i < 3; ++i) {
        // Gives the three entries the extra bits 0x100, 0x200 and 0x400, so the answer tells which
        // entry was found.
        ScheduleEntry entry = newEntry(QStringLiteral("SN%1").arg(i), 86400, F::kByTime | (0x100u << i));
        ASSERT_TRUE(harness.module.addNewSchedule(entry));
    }
    const auto timerId = static_cast<std::int32_t>(harness.scheduler.entry(2).timerId);
    EXPECT_EQ(harness.module.scheduleFlags(timerId), F::kByTime | 0x400u);

    harness.module.removeSchedule(2);
    // An id that no entry holds any more is answered with 0, which none of these entries has as
    // its flags.
    EXPECT_EQ(harness.module.scheduleFlags(timerId), 0u);
}

TEST(ModuleScheduleTest, ExpiredNewEntryDeletesNoFile)
{
    ScheduleHarness harness;
    addEntries(harness, 1);
    const QStringList files = harness.files();
    harness.log.lines.clear();

    // The clock still stands at the second whose file name the first entry uses, so clearing away
    // the refused entry by name must not reach that file.
    ScheduleEntry expired = newEntry(QStringLiteral("SN9"), -60);
    EXPECT_FALSE(harness.module.addNewSchedule(expired));

    EXPECT_EQ(harness.files(), files);
    ASSERT_EQ(harness.log.lines.size(), 1);
    // The same wording as for an expired file at load, though here no file goes.
    EXPECT_TRUE(harness.log.lines[0].startsWith(QStringLiteral("Deleting \"")));
    EXPECT_TRUE(harness.log.lines[0].endsWith(QStringLiteral("\" (for expired)")));
    EXPECT_EQ(harness.gridWidget.Rows(), 2);
}

TEST(ModuleScheduleTest, GridFailureUndoesTheRegistration)
{
    ScheduleHarness harness;
    addEntries(harness, 1);
    const QStringList files = harness.files();
    // Lets the registration succeed and the new grid row fail, so the entry must be taken back
    // from the bridge: one deletion, and the count is 1 again.
    harness.rows.failAppend = true;

    ScheduleEntry entry = newEntry(QStringLiteral("SN9"));
    EXPECT_FALSE(harness.module.addNewSchedule(entry));

    EXPECT_EQ(harness.bridge.deleted.size(), 1u);
    EXPECT_EQ(harness.scheduler.scheduleCount(), 1u);
    EXPECT_EQ(harness.gridWidget.Rows(), 2);
    EXPECT_EQ(harness.files(), files);
    EXPECT_TRUE(harness.log.lines.contains(QStringLiteral("(9) Subscript out of range")));
}

TEST(ModuleScheduleTest, FailedSaveOfANewEntryLeavesNoTrace)
{
    ScheduleHarness harness;
    // A folder below a regular file cannot be written, whoever runs the test.
    const QString blocker = harness.temp.path() + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    harness.folderPath = blocker + QStringLiteral("/Schedules/");

    ScheduleEntry entry = newEntry(QStringLiteral("SN0"));
    EXPECT_FALSE(harness.module.addNewSchedule(entry));

    EXPECT_EQ(harness.log.lines.size(), 1);
    // The failure is shown to the operator in the same words as it is logged, and only once.
    EXPECT_EQ(harness.alerts, harness.log.lines);
    EXPECT_TRUE(harness.log.lines.value(0).startsWith(QStringLiteral("(20) ")));
    EXPECT_EQ(harness.gridWidget.Rows(), 1);
    EXPECT_EQ(harness.scheduler.scheduleCount(), 0u);
    // The caller's entry must not come back with a slot it does not hold.
    EXPECT_EQ(entry.index, -1);
}

TEST(ModuleScheduleTest, FailedOverwriteKeepsTheOldFileWhole)
{
    ScheduleHarness harness;
    // Its name leaves no room for the temporary file's suffix.
    const QString name = QStringLiteral("Schedule ") + QString(236, u'x') + QStringLiteral(".schedule");
    scheduletest::PackedFields fields;
    harness.writeFile(name, scheduletest::packed(fields));
    const QByteArray before = *harness.fileBytes(name);
    harness.module.initSchedules();
    ASSERT_EQ(harness.gridWidget.Rows(), 2);

    // Marking the entry done saves its file again, and this save fails. The old bytes survive
    // because the new ones go to a temporary file first.
    harness.module.markScheduleDone(0);

    EXPECT_EQ(harness.fileBytes(name), before);
    EXPECT_EQ(harness.files(), QStringList{name});
    EXPECT_EQ(harness.alerts.size(), 1);
    EXPECT_TRUE(harness.log.lines.contains(harness.alerts.value(0)));
}

}  // namespace
