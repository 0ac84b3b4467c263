// The program's entry in the bridge's packed form and in its file, byte for byte.

#include "tests/manager/scheduler/ScheduleHarness.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstring>

namespace {

using scheduler::ScheduleEntry;
using scheduletest::PackedFields;

QByteArray bytesOf(const shared::ScheduleEntry& packed)
{
    // The raw memory of the record, so gaps between its fields would show as well. The fields
    // compared below end at byte 148.
    return QByteArray(reinterpret_cast<const char*>(&packed), sizeof(packed));
}

ScheduleEntry sampleEntry()
{
    ScheduleEntry entry;
    entry.index = 0;
    entry.timerId = 0;
    entry.flags = 0x20362;
    entry.serial = QStringLiteral("ABC12345");
    entry.setId(QStringLiteral("2014-03-05 09.07.03"));
    // Year, month, the fixed 8, day, then the time: 5 March 2014, 10:00:00.
    entry.start = {2014, 3, 8, 5, 10, 0, 0, 0};
    entry.duration = 120.0;
    entry.repeat = 3600.0;
    return entry;
}

// The same values as sampleEntry, for the independent builder. The two must be changed together,
// or the comparisons below fail.
PackedFields sampleFields()
{
    return {0, 0, 0x20362, "ABC12345", "2014-03-05 09.07.03", QDateTime(QDate(2014, 3, 5), QTime(10, 0)), 120.0,
        3600.0};
}

TEST(PackedEntryTest, FieldsStandAtTheirOffsets)
{
    const QByteArray bytes = bytesOf(sampleEntry().toPacked());
    EXPECT_EQ(bytes, scheduletest::packed(sampleFields()));
    // Slot and timer are zero, and the flags 0x20362 follow with the lowest byte first: 62 03 02
    // 00.
    EXPECT_EQ(bytes.left(12), QByteArray::fromHex("000000000000000062030200"));
    EXPECT_EQ(bytes.mid(12, 16), QByteArray("ABC12345        "));
    // The three texts that the builder leaves empty: 3 * 22 = 66 NUL bytes, where the serial and
    // the id are padded with spaces.
    EXPECT_EQ(bytes.mid(28, 66), QByteArray(66, '\0'));
    EXPECT_EQ(bytes.mid(94, 22), QByteArray("2014-03-05 09.07.03   "));
    // 2014 is 0x07DE and so stands as DE 07; the hour 10 is 0A 00.
    EXPECT_EQ(bytes.mid(116, 16), QByteArray::fromHex("DE070300080005000A00000000000000"));
    // 120 is 1.875 * 2^6, as a double 0x405E000000000000, stored from its lowest byte up.
    EXPECT_EQ(bytes.mid(132, 8), QByteArray::fromHex("0000000000005E40"));
    EXPECT_EQ(bytes.mid(140, 8), QByteArray::fromHex("000000000020AC40"));
}

TEST(PackedEntryTest, FileHoldsThePackedFormAndReadsBackEqual)
{
    scheduletest::ScheduleHarness harness;
    // The harness sets the path only as a name below its temporary folder, so the folder is made
    // before the save.
    QDir().mkpath(harness.folderPath);
    ScheduleEntry entry = sampleEntry();
    ASSERT_TRUE(harness.module.saveScheduleFile(entry, false));

    const QString name = QStringLiteral("Schedule 2014-03-05 09.07.03.schedule");
    EXPECT_EQ(harness.fileBytes(name), scheduletest::packed(sampleFields()));
    const std::optional<ScheduleEntry> read = harness.folder.read(name);
    ASSERT_TRUE(read);
    // Compared in packed form, because the entry read back is not equal field by field: its serial
    // keeps the padding and has 16 characters instead of 8.
    EXPECT_EQ(bytesOf(read->toPacked()), bytesOf(entry.toPacked()));
    EXPECT_EQ(read->fileName, name);
    EXPECT_EQ(read->serial, QStringLiteral("ABC12345        "));
}

TEST(PackedEntryTest, SerialTakesSixteenCodePageBytes)
{
    struct Case {
        const char* name;
        QString serial;
        QByteArray bytes;
    };
    // The serial with NULs needs its explicit length, as a plain literal would end at the first
    // NUL: 8 characters, 5 NULs and 3 letters make 16. The one-letter cases expect a single
    // Windows-1252 byte and 15 spaces.
    const Case cases[] = {
        {"longer text cut", QStringLiteral("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP"},
        {"key with a NUL kept", QString::fromLatin1("QM3/1001\0\0\0\0\0ABC", 16), QByteArray("QM3/1001\0\0\0\0\0ABC", 16)},
        {"Latin letter", QStringLiteral("\u00E9"), QByteArray("\xE9               ")},
        {"euro sign", QStringLiteral("\u20AC"), QByteArray("\x80               ")},
        {"outside the code page", QStringLiteral("\u0416"), QByteArray("?               ")},
    };
    for (const Case& c : cases) {
        ScheduleEntry entry = sampleEntry();
        entry.serial = c.serial;
        const shared::ScheduleEntry packed = entry.toPacked();
        EXPECT_EQ(QByteArray(packed.serial.data(), 16), c.bytes) << c.name;
    }
}

TEST(PackedEntryTest, BridgeWritesBackSlotAndTimer)
{
    ScheduleEntry entry = sampleEntry();
    shared::ScheduleEntry packed = entry.toPacked();
    packed.index = 7;
    packed.timerId = 12;
    // Cleared so that the last check can tell whether the flags are taken back too; only slot and
    // timer may be.
    packed.flags = 0;
    entry.takeWrittenBack(packed);
    EXPECT_EQ(entry.index, 7);
    EXPECT_EQ(entry.timerId, 12);
    EXPECT_EQ(entry.flags, 0x20362u);
}

}  // namespace
