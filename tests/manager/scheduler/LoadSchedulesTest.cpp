// Loading the stored schedules at start: which files become entries, which are deleted, which
// are kept untouched, and what the log says.

#include "tests/manager/scheduler/ScheduleHarness.h"

#include "shared/ScheduleFlags.h"
#include "tests/support/FifoPeer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>

namespace {

using scheduler::ScheduleGrid;
using scheduletest::PackedFields;
using scheduletest::ScheduleHarness;
namespace F = shared::ScheduleFlags;

// The id is the part between the fixed prefix and suffix, so idAt(0) gives "Schedule 2014-03-06
// 00.00.00.schedule". The tests use this name both for the file on disk and for the fileName
// expected in the table.
QString nameOf(const QString& id)
{
    return QStringLiteral("Schedule ") + id + QStringLiteral(".schedule");
}

// Ids one second apart from 6 March 2014, 00:00:00.
QString idAt(int second)
{
    // Fields run from year to second and are zero-padded, so sorting by name is sorting by time:
    // second 64 gives "2014-03-06 00.01.04", which comes after "2014-03-06 00.00.59".
    return QDateTime(QDate(2014, 3, 6), QTime(0, 0)).addSecs(second).toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
}

TEST(LoadSchedulesTest, MissingFolderIsMadeAndEmptyFolderLoadsNothing)
{
    ScheduleHarness harness;
    harness.module.initSchedules();
    EXPECT_TRUE(QFileInfo(harness.folderPath).isDir());
    // One row is there without any entry, so Rows() is the number of registered entries plus one,
    // and the entry of slot n stands in row n + 1.
    EXPECT_EQ(harness.gridWidget.Rows(), 1);

    // The second load meets the folder that the first one made. An empty folder is no fault, so
    // the log stays empty over both loads.
    harness.module.initSchedules();
    EXPECT_EQ(harness.gridWidget.Rows(), 1);
    EXPECT_TRUE(harness.log.lines.isEmpty());
    EXPECT_TRUE(harness.bridge.namesOf({QStringLiteral("setSchedule")}).isEmpty());
}

TEST(LoadSchedulesTest, SixtyFiveFilesLoadTheFirstSixtyFourInNameOrder)
{
    ScheduleHarness harness;
    // Written in reverse, so that only sorting gives name order.
    for (int i = 64; i >= 0; --i)
        harness.storeEntry(idAt(i));
    // Read before the load, because the file beyond the limit must come through byte for byte:
    // passed over, neither deleted nor written again.
    const QByteArray last = *harness.fileBytes(nameOf(idAt(64)));

    harness.module.initSchedules();

    // These are 64 entries and the row that is there without them. That it equals the number of
    // files is chance.
    EXPECT_EQ(harness.gridWidget.Rows(), 65);
    for (int slot = 0; slot < 64; ++slot) {
        // Slots follow name order and not the order of writing: slot 0 holds idAt(0), which was
        // written last.
        EXPECT_EQ(harness.table[static_cast<std::size_t>(slot)].fileName, nameOf(idAt(slot))) << slot;
        EXPECT_EQ(harness.table[static_cast<std::size_t>(slot)].index, slot);
    }
    EXPECT_EQ(harness.log.lines.count(QStringLiteral("Max. schedule: 64")), 1);
    EXPECT_EQ(harness.fileBytes(nameOf(idAt(64))), last);
    EXPECT_EQ(harness.module.countSchedules(), 64);
}

TEST(LoadSchedulesTest, FileWithoutValidFlagIsDeletedUnlessKept)
{
    ScheduleHarness harness;
    // Three neighbours that differ in their flags: 0 gets the file deleted, kKeep alone saves the
    // file but does not make it an entry, and the harness's default flags make a valid entry.
    harness.storeEntry(idAt(0), 0);
    harness.storeEntry(idAt(1), F::kKeep);
    harness.storeEntry(idAt(2));

    harness.module.initSchedules();

    EXPECT_EQ(harness.files(), (QStringList{nameOf(idAt(1)), nameOf(idAt(2))}));
    EXPECT_EQ(harness.gridWidget.Rows(), 2);
    // The third file gets slot 0: files that are deleted or only kept use up no slot, so the table
    // has no gaps.
    EXPECT_EQ(harness.table[0].fileName, nameOf(idAt(2)));
    // A file without a valid flag goes without a line, unlike an expired entry, whose deletion is
    // logged.
    EXPECT_TRUE(harness.log.lines.isEmpty()) << harness.log.lines.join(u'\n').toStdString();
}

TEST(LoadSchedulesTest, UnreadableFilesAreReportedAndKept)
{
    ScheduleHarness harness;
    // 100 bytes are too few for a packed entry, which reaches at least to byte 118, where
    // withMonth13() writes.
    harness.writeFile(nameOf(idAt(0)), QByteArray(100, '\x02'));
    QDir().mkpath(harness.path(QStringLiteral("Schedule x.schedule")));
    PackedFields escaping;
    // Flags of 0 alone would get the file deleted, as in the test above. Together with an id that
    // climbs out of the folder the file must stay, and nothing outside the folder may be touched
    // in its place.
    escaping.id = "../../x";
    escaping.flags = 0;
    harness.writeFile(nameOf(idAt(1)), scheduletest::packed(escaping));
    harness.storeEntry(idAt(2));
    const QStringList before = harness.files();
    // Lists the level of the temporary directory itself, to show afterwards that the id with
    // "../../" made or removed nothing there.
    const QStringList outside = QDir(harness.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    harness.module.initSchedules();

    // One line for each of the three faulty items. None of them ends the load, since the valid
    // entry named after them still gets slot 0.
    EXPECT_EQ(harness.log.lines.size(), 3) << harness.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(harness.files(), before);
    EXPECT_EQ(QDir(harness.temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
    EXPECT_EQ(harness.gridWidget.Rows(), 2);
    EXPECT_EQ(harness.table[0].fileName, nameOf(idAt(2)));
}

// What stands in a stored entry's place, and what its log line says is wrong with it.
struct StoredCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char* name;
    // Gets the bare file name and puts one faulty item under it, through the harness, which knows
    // the folder.
    std::function<void(ScheduleHarness&, const QString& file)> make;
    // The end of the expected log line, compared literally. ShortFile, for example, expects:
    // Schedule file "Schedule 2014-03-06 00.00.00.schedule" unreadable: 100 bytes.
    QString reason;
    // "unreadable" when no entry could be read, "refused" when the entry read cannot run.
    const char* verdict = "refused";
};

// The id matches the name nameOf(idAt(0)) under which StoredValueTest stores the item, so a
// mismatch of the two cannot become a second fault beside the one under test.
PackedFields validFields()
{
    PackedFields fields;
    fields.id = idAt(0).toLatin1();
    return fields;
}

// Starts from valid fields and lets the case change what it needs, so that the expected reason can
// only come from that edit.
QByteArray packedWith(const std::function<void(PackedFields&)>& edit)
{
    PackedFields fields = validFields();
    edit(fields);
    return scheduletest::packed(fields);
}

// A start month of 13, written over a valid entry.
QByteArray withMonth13()
{
    QByteArray bytes = scheduletest::packed(validFields());
    // Patched after packing, because a QDateTime cannot hold a month of 13. The byte carries the
    // month of the start: 2014-03-06 09:07:03 becomes 2014-13-06 09:07:03, as the log line shows
    // it.
    bytes[118] = 13;
    return bytes;
}

// Shared by the two cases of a window closed while recording. It stands above the instantiation
// that calls storedCases(), so it is initialised before a case copies it.
const QString kUnhonouredClose = QStringLiteral(
    "closing the window while recording needs the recording on the instrument alone, with its traces imported");

std::vector<StoredCase> storedCases()
{
    return {
        {"Folder", [](ScheduleHarness& h, const QString& file) { QDir().mkpath(h.path(file)); },
            QStringLiteral("not a regular file"), "unreadable"},
        {"ShortFile", [](ScheduleHarness& h, const QString& file) { h.writeFile(file, QByteArray(100, '\x02')); },
            QStringLiteral("100 bytes"), "unreadable"},
        {"NegativeRepeat",
            [](ScheduleHarness& h, const QString& file) {
                h.writeFile(file, packedWith([](PackedFields& f) { f.repeat = -1.0; }));
            },
            QStringLiteral("repeat -1 out of range")},
        {"RepeatBeyond1176Hours",
            [](ScheduleHarness& h, const QString& file) {
                // 1177 hours are 4237200 seconds, one hour past the longest repeat of 1176 hours,
                // or 4233600 seconds.
                h.writeFile(file, packedWith([](PackedFields& f) { f.repeat = 1177.0 * 3600.0; }));
            },
            QStringLiteral("repeat 4237200 out of range")},
        {"RepeatShorterThanDuration",
            [](ScheduleHarness& h, const QString& file) {
                // 60 seconds lie between zero and the upper limit. The value is refused only
                // against the duration that validFields() leaves in place, which is longer.
                h.writeFile(file, packedWith([](PackedFields& f) { f.repeat = 60.0; }));
            },
            QStringLiteral("repeat 60 out of range")},
        {"NanDuration",
            [](ScheduleHarness& h, const QString& file) {
                // NaN compares false with every number, so a check that only asks whether the
                // value is too small or too large would let it pass.
                h.writeFile(file, packedWith([](PackedFields& f) { f.duration = std::nan(""); }));
            },
            QStringLiteral("duration nan out of range")},
        {"HugeDuration",
            [](ScheduleHarness& h, const QString& file) {
                // A finite double, but far beyond any integer type. Converting it is undefined
                // behaviour, so the range has to be checked on the double itself.
                h.writeFile(file, packedWith([](PackedFields& f) { f.duration = 1e300; }));
            },
            QStringLiteral("duration 1e+300 out of range")},
        {"NegativeDuration",
            [](ScheduleHarness& h, const QString& file) {
                h.writeFile(file, packedWith([](PackedFields& f) { f.duration = -120.0; }));
            },
            QStringLiteral("duration -120 out of range")},
        {"ImpossibleStart", [](ScheduleHarness& h, const QString& file) { h.writeFile(file, withMonth13()); },
            QStringLiteral("start 2014-13-06 09:07:03 out of range")},
        {"WindowClosedWhileRecordingWithoutImport",
            [](ScheduleHarness& h, const QString& file) {
                h.writeFile(file, packedWith([](PackedFields& f) { f.flags = 0x30162; }));
            },
            kUnhonouredClose},
        {"WindowClosedWhileRecordingOnFile",
            [](ScheduleHarness& h, const QString& file) {
                // The flags of the case above with 0x4200 added. Both words miss the condition in
                // kUnhonouredClose and get the same reason.
                h.writeFile(file, packedWith([](PackedFields& f) { f.flags = 0x34362; }));
            },
            kUnhonouredClose},
        {"SerialClimbingOutOfAFolder",
            [](ScheduleHarness& h, const QString& file) {
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = "../QM3"; }));
            },
            QStringLiteral("serial \"../QM3\" is a path, not an instrument's serial")},
        {"SerialFromTheRoot",
            [](ScheduleHarness& h, const QString& file) {
                // Holds a slash but no dots, so looking for ".." would not be enough to refuse it.
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = "/etc"; }));
            },
            QStringLiteral("serial \"/etc\" is a path, not an instrument's serial")},
        {"SerialDot",
            [](ScheduleHarness& h, const QString& file) {
                // Holds no slash, yet as a path component it names the folder itself. This case
                // and the next need a check of their own beside the one for slashes.
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = "."; }));
            },
            QStringLiteral("serial \".\" is a path, not an instrument's serial")},
        {"SerialDotDot",
            [](ScheduleHarness& h, const QString& file) {
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = ".."; }));
            },
            QStringLiteral("serial \"..\" is a path, not an instrument's serial")},
        {"SerialWithControlCharacters",
            [](ScheduleHarness& h, const QString& file) {
                // The literal is split because a hex escape takes in every hex digit that follows:
                // unsplit, \x1b1001 would be read as one escape. The log must show both characters
                // escaped, not raw.
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = QByteArray("QM3\x01\x1b" "1001"); }));
            },
            QStringLiteral("serial \"QM3\\x01\\x1b1001\" holds control characters, which no instrument's serial has")},
        {"BlankSerial",
            [](ScheduleHarness& h, const QString& file) {
                // Blanks are what pads a serial, so a field of nothing else counts as empty.
                h.writeFile(file, packedWith([](PackedFields& f) { f.serial = "    "; }));
            },
            QStringLiteral("no serial")},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredCase. Without it a failure would print the bytes of the struct.
void PrintTo(const StoredCase& stored, std::ostream* out)
{
    *out << stored.name;
}

class StoredValueTest : public ::testing::TestWithParam<StoredCase> {};

// The entry is neither registered nor deleted, and its one line names the file, whether it was
// read, and the fault.
TEST_P(StoredValueTest, IsKeptUnregisteredAndLoggedWithItsNameAndFault)
{
    ScheduleHarness harness;
    const QString name = nameOf(idAt(0));
    GetParam().make(harness, name);
    // A valid entry whose name sorts after the faulty item: it is registered only if the load goes
    // on past the fault.
    harness.storeEntry(idAt(1));

    harness.module.initSchedules();

    // Compares the whole log, so a second line about the same file fails the test just as a wrong
    // text does.
    EXPECT_EQ(harness.log.lines,
        QStringList{QStringLiteral("Schedule file \"") + name + QStringLiteral("\" ") +
            QString::fromLatin1(GetParam().verdict) + QStringLiteral(": ") + GetParam().reason})
        << harness.log.lines.join(u'\n').toStdString();
    // Asks only for existence, since in the Folder case the item is a directory and has no bytes
    // to read.
    EXPECT_TRUE(QFileInfo::exists(harness.path(name)));
    ASSERT_EQ(harness.gridWidget.Rows(), 2);
    EXPECT_EQ(harness.table[0].fileName, nameOf(idAt(1)));
    EXPECT_EQ(harness.scheduler.scheduleCount(), 1u);
}

// The generator appends the case's name, giving tests such as
// Stored/StoredValueTest.IsKeptUnregisteredAndLoggedWithItsNameAndFault/Folder.
INSTANTIATE_TEST_SUITE_P(Stored, StoredValueTest, ::testing::ValuesIn(storedCases()),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// A FIFO whose writer waits holds neither the load nor its line.
TEST(LoadSchedulesTest, AFifoNamedLikeAnEntryIsNotARegularFile)
{
    ScheduleHarness harness;
    const QString name = nameOf(idAt(0));
    // Nothing has been stored through the harness yet, and a FIFO cannot be made in a folder that
    // does not exist.
    QDir().mkpath(harness.folderPath);
    const zvtest::FifoPeer fifo(harness.path(name).toStdString(), "bytes");
    ASSERT_TRUE(fifo.made());

    harness.module.initSchedules();

    // The reason is the one a folder gets and not a byte count as for ShortFile: the item is
    // judged by its type before its content.
    EXPECT_EQ(harness.log.lines,
        QStringList{QStringLiteral("Schedule file \"") + name + QStringLiteral("\" unreadable: not a regular file")});
    EXPECT_EQ(harness.gridWidget.Rows(), 1);
}

TEST(LoadSchedulesTest, ExpiredEntryIsDeletedUnlessKept)
{
    const QString expired = QStringLiteral("2014-03-05 09.07.03");
    for (const bool keep : {false, true}) {
        // Made anew in each pass, so the second does not see the folder, log or grid of the first.
        ScheduleHarness harness;
        PackedFields fields;
        fields.id = expired.toLatin1();
        fields.start = scheduletest::frozenNow().addSecs(-3600);
        // kByTime makes the entry valid, so only its start an hour ago speaks against it. With
        // kKeep added it is registered as well as kept, whereas kKeep without a valid flag only
        // saves the file.
        fields.flags = F::kByTime | (keep ? F::kKeep : 0);
        harness.writeFile(nameOf(expired), scheduletest::packed(fields));

        harness.module.initSchedules();
        harness.deliverSteps();

        if (!keep) {
            EXPECT_TRUE(harness.files().isEmpty());
            EXPECT_EQ(harness.log.lines,
                QStringList{QStringLiteral("Deleting \"Schedule 2014-03-05 09.07.03.schedule\" (for expired)")});
            EXPECT_EQ(harness.gridWidget.Rows(), 1);
        } else {
            EXPECT_EQ(harness.files(), QStringList{nameOf(expired)});
            ASSERT_EQ(harness.gridWidget.Rows(), 2);
            EXPECT_EQ(harness.text(1, ScheduleGrid::kStatusColumn), QStringLiteral("End schedule."));
        }
    }
}

// A stored file that is to be deleted at start but stays, listed before three valid entries.
struct UndeletableCase {
    const char* name;
    std::uint32_t flags;
    // From the harness's frozen present.
    int startInSeconds;
    // The one line that names the file.
    const char* line;
};

void PrintTo(const UndeletableCase& stored, std::ostream* out)
{
    *out << stored.name;
}

class UndeletableFileTest : public ::testing::TestWithParam<UndeletableCase> {};

// The file stays with its failure logged once, in one line that tells why it was to go, and the
// entries listed after it are registered.
TEST_P(UndeletableFileTest, StaysLoggedAndTheLaterEntriesAreRegistered)
{
    ScheduleHarness harness;
    const QString stuck = nameOf(idAt(0));
    PackedFields fields;
    fields.id = idAt(0).toLatin1();
    fields.flags = GetParam().flags;
    fields.start = scheduletest::frozenNow().addSecs(GetParam().startInSeconds);
    harness.writeFile(stuck, scheduletest::packed(fields));
    for (int i = 1; i <= 3; ++i)
        harness.storeEntry(idAt(i));
    // Makes the deletion of this one name fail, and must be set before the load that tries it.
    harness.undeletable.append(stuck);

    harness.module.initSchedules();

    EXPECT_TRUE(QFileInfo::exists(harness.path(stuck)));
    // The filter keeps the lines that hold the file name, so the comparison fails on a second
    // report of the same file.
    EXPECT_EQ(harness.log.lines.filter(stuck), QStringList{QString::fromLatin1(GetParam().line).arg(stuck)});
    ASSERT_EQ(harness.gridWidget.Rows(), 4);
    // The stuck file is listed first but takes no slot, so slot 0 holds idAt(1).
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(harness.table[static_cast<std::size_t>(slot)].fileName, nameOf(idAt(slot + 1))) << slot;
    EXPECT_EQ(harness.scheduler.scheduleCount(), 3u);
    EXPECT_EQ(harness.module.countSchedules(), 3);
}

// Each case has one reason to go: the first has no valid flag but starts a day ahead, the second
// has a valid flag but started an hour ago.
INSTANTIATE_TEST_SUITE_P(Stored, UndeletableFileTest,
    ::testing::Values(UndeletableCase{"WithoutValidFlag", 0, 86400, "Schedule file \"%1\" not deleted: (1) Operation not permitted"},
        UndeletableCase{"Expired", F::kByTime, -3600, "Schedule file \"%1\" (for expired) not deleted: (1) Operation not permitted"}),
    [](const ::testing::TestParamInfo<UndeletableCase>& info) { return std::string(info.param.name); });

TEST(LoadSchedulesTest, StoredSlotAndTimerAreTheBridgesOwn)
{
    ScheduleHarness harness;
    for (int i = 0; i < 2; ++i) {
        PackedFields fields;
        fields.id = idAt(i).toLatin1();
        // Slots 40 and 41 and timers 77 and 78 stand in the files as left by an earlier run. The
        // load must replace them with slots 0 and 1 and the timers the bridge hands out now.
        fields.index = 40 + i;
        fields.timerId = 77 + i;
        harness.writeFile(nameOf(idAt(i)), scheduletest::packed(fields));
    }

    harness.module.initSchedules();

    for (int slot = 0; slot < 2; ++slot) {
        const scheduler::ScheduleEntry& entry = harness.table[static_cast<std::size_t>(slot)];
        EXPECT_EQ(entry.index, slot);
        // The table keeps the timer id signed and the bridge unsigned, hence the cast before they
        // are compared.
        EXPECT_EQ(static_cast<std::uint32_t>(entry.timerId), harness.scheduler.entry(slot).timerId);
        EXPECT_EQ(entry.fileName, nameOf(idAt(slot)));
    }
    EXPECT_EQ(harness.scheduler.scheduleCount(), 2u);
}

}  // namespace
