/*
 * Checks how alarm minute records are added to a recording's file and how the alarm report is
 * worded. The fixture builds a small file with ZvkFileBuilder, passes its path to
 * appendAlarmRecords, then reads the file back from disk and compares the records, the size of the
 * events section and the module block's last keys. A record is a minute key followed by one
 * running count for each alarm channel. The report test needs no file: it fills the inputs by hand
 * and compares the whole text.
 */
#include "iozelvark/alarms/AlarmHistoryReport.h"
#include "iozelvark/alarms/AlarmMinuteRecords.h"
#include "tests/engine/alarms/AlarmHistoryFiles.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using iozelvark::AlarmMinuteRecords;
using Records = zvtest::MinuteRecords;
using zvtest::fileBytes;
using zvtest::recordAt;

// The third number is the day of the week and the fourth the day, so this is Wednesday 5 March
// 2014, 17:04:09.
constexpr shared::SystemTime kStart{2014, 3, 3, 5, 17, 4, 9, 0};

// One module with three alarm channels: records of four words.
class AlarmHistoryRecordsTest : public ::testing::Test {
protected:
    // Has to run before eventsOf(), which reads from the offset stored here.
    void write(zvtest::ZvkFileBuilder& builder)
    {
        builder.startTime(kStart);
        builder.write(path_);
        eventsOffset_ = builder.eventsOffset();
    }

    Records eventsOf() const { return zvtest::minuteRecordsOf(zvtest::fileBytes(path_), eventsOffset_); }

    shared::ZVKHeader header() const { return recordAt<shared::ZVKHeader>(fileBytes(path_), 0); }
    // The module block is read at its fixed byte offset in the file, 1140.
    shared::ZvkModuleBlock block() const { return recordAt<shared::ZvkModuleBlock>(fileBytes(path_), 1140); }

    // Must stay declared before path_, whose initialiser calls it.
    QTemporaryDir dir_;
    const std::string path_ = dir_.filePath("Alarms 05-03-2014 17.04.09.zvk").toStdString();
    std::uint32_t eventsOffset_ = 0;
};

// The file ends at key 2. Key 1 is older and left alone, key 2 overwrites the file's last record,
// and of the two records with key 3 the later one wins. Key 4 is missing and no record is made up
// for it. Four records of 16 bytes give the section size of 64.
TEST_F(AlarmHistoryRecordsTest, NewerRecordsAreAppendedAndTheLastKeyIsReplaced)
{
    zvtest::ZvkFileBuilder builder;
    builder.minuteRecord(1, {1, 0, 0}).minuteRecord(2, {2, 0, 0});
    builder.moduleBlock().lastMinuteKey = 2;
    write(builder);

    const Records instrument{{1, 1, 0, 0}, {2, 2, 1, 0}, {3, 3, 1, 0}, {3, 3, 2, 0}, {5, 4, 2, 1}};
    const auto appended = AlarmMinuteRecords::appendAlarmRecords(path_, instrument);
    ASSERT_TRUE(appended);
    EXPECT_EQ(appended->records, (Records{{2, 2, 1, 0}, {3, 3, 2, 0}, {5, 4, 2, 1}}));
    EXPECT_EQ(appended->start, kStart);

    EXPECT_EQ(eventsOf(), (Records{{1, 1, 0, 0}, {2, 2, 1, 0}, {3, 3, 2, 0}, {5, 4, 2, 1}}));
    EXPECT_EQ(header().sections[shared::ZVKHeader::kEvents].size, 64u);
    EXPECT_EQ(block().lastMinuteKey, 5u);
    EXPECT_EQ(block().lastKey, 5u);
}

// With no minute record in the file there is no last key to compare with, so even key 0 counts as
// new.
TEST_F(AlarmHistoryRecordsTest, AFileWithoutMinuteRecordsTakesThemAll)
{
    zvtest::ZvkFileBuilder builder;
    write(builder);
    ASSERT_TRUE(AlarmMinuteRecords::appendAlarmRecords(path_, {{0, 1, 0, 0}, {4, 1, 1, 0}}));
    EXPECT_EQ(eventsOf(), (Records{{0, 1, 0, 0}, {4, 1, 1, 0}}));
    EXPECT_EQ(header().sections[shared::ZVKHeader::kEvents].size, 32u);
}

// Records of more or fewer channels than the file's are cut or zero-filled to its records.
TEST_F(AlarmHistoryRecordsTest, RecordsTakeTheFilesWidth)
{
    zvtest::ZvkFileBuilder builder;
    write(builder);
    ASSERT_TRUE(AlarmMinuteRecords::appendAlarmRecords(path_, {{1, 5}, {2, 6, 7, 8, 9}}));
    EXPECT_EQ(eventsOf(), (Records{{1, 5, 0, 0}, {2, 6, 7, 8}}));
}

// Bytes of another shape stay; the records begin on the next record boundary.
TEST_F(AlarmHistoryRecordsTest, APartRecordAtTheEndIsKeptAndPadded)
{
    // Twenty bytes are one full record and four bytes over. Zeros fill up to byte 32, the new
    // record takes bytes 32 to 47, and the section size becomes 48, padding included.
    zvtest::ZvkFileBuilder builder;
    builder.rawEvents(std::vector<std::uint8_t>(20, 0xEE));
    write(builder);
    ASSERT_TRUE(AlarmMinuteRecords::appendAlarmRecords(path_, {{7, 1, 2, 3}}));
    const std::vector<std::uint8_t> bytes = fileBytes(path_);
    ASSERT_EQ(bytes.size(), eventsOffset_ + 48u);
    EXPECT_EQ(bytes[eventsOffset_ + 19], 0xEE);
    EXPECT_EQ(bytes[eventsOffset_ + 20], 0);
    EXPECT_EQ(recordAt<std::uint32_t>(bytes, eventsOffset_ + 32), 7u);
    EXPECT_EQ(header().sections[shared::ZVKHeader::kEvents].size, 48u);
}

// A false result must also leave the file untouched, hence the comparison of all its bytes.
TEST_F(AlarmHistoryRecordsTest, NothingIsWrittenWithoutNewerRecordsOrAValidFile)
{
    zvtest::ZvkFileBuilder builder;
    builder.minuteRecord(9, {1, 1, 1});
    builder.moduleBlock().lastMinuteKey = 9;
    write(builder);
    const std::vector<std::uint8_t> before = fileBytes(path_);
    EXPECT_FALSE(AlarmMinuteRecords::appendAlarmRecords(path_, {{3, 1, 0, 0}, {8, 2, 0, 0}}));
    EXPECT_FALSE(AlarmMinuteRecords::appendAlarmRecords(path_, {}));
    EXPECT_EQ(fileBytes(path_), before);

    // A module block without channels gives no record width, so even the newer key 10 is refused.
    builder.moduleBlock().channelCount = 0;
    builder.write(path_);
    EXPECT_FALSE(AlarmMinuteRecords::appendAlarmRecords(path_, {{10, 1, 0, 0}}));
    EXPECT_FALSE(AlarmMinuteRecords::appendAlarmRecords(dir_.filePath("missing.zvk").toStdString(), {{10, 1, 0, 0}}));
}

// Times are the start plus the key in minutes: 17:04:09 with keys 2 and 5 gives 17:06:09 and
// 17:09:09. Slots count from 0 but are printed from 1, so slot 2 appears as C3. A single alarm
// uses the singular with one more space, which keeps the numbers aligned.
TEST(AlarmHistoryReportTest, ReportOfTheAppendedSpan)
{
    iozelvark::AlarmHistoryReport::Inputs inputs;
    inputs.start = kStart;
    inputs.firstKey = 2;
    inputs.lastKey = 5;
    inputs.serial = "SIM00001";
    inputs.site = "Rome";
    inputs.alias = "Bridge";
    inputs.modules = {{1, {{0, "NS", 3}, {2, "UD", 1}}}};
    const std::string body = "Module: 1\r\n"
                             "\tC1 A3:\tchannel NS, alarms: 3\r\n"
                             "\tC3 A1:\tchannel UD, alarm:  1\r\n";
    const std::string head = "05/03/2014 17:06:09 - 05/03/2014 17:09:09 (step 1')\r\n"
                             "Alarm from Zelvark: SIM00001\r\n"
                             "Site: Rome\r\n"
                             "Alias: Bridge\r\n"
                             "Start time: 05/03/2014 17:04:09\r\n"
                             "@T5 M1 C1 A3 C3 A1 \r\n";
    EXPECT_EQ(iozelvark::AlarmHistoryReport::build(inputs), head + std::string(32, '-') + "\r\n" + body);
    // Without dashes the separator line stays, but empty.
    inputs.dashes = false;
    EXPECT_EQ(iozelvark::AlarmHistoryReport::build(inputs), head + "\r\n" + body);
}

}  // namespace
