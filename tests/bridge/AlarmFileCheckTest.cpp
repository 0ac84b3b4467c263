// The check of ".zvk" files and its repair of the declared events size.

#include "tests/bridge/BridgeFixture.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zvtest {
namespace {

// Builds small alarm files in a temporary folder, runs the bridge's format check on them and
// compares the result with the bytes on disk. A file goes from ZvkFileBuilder through write() to
// verifyFormatFile(), whose second argument turns the repair on or off. The helpers then read the
// outcome back without the bridge. The earlier bytes must be read ahead of the check, because a
// repair changes the same file in place.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Copies the record out with memcpy, so offset needs no alignment. Record must be trivially
// copyable, and offset plus its size must lie within bytes, since nothing here checks it.
template <typename Record>
Record recordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    Record record{};
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    return record;
}

class AlarmFileCheckTest : public BridgeFixture {
protected:
    std::filesystem::path write(const ZvkFileBuilder& zvk) const
    {
        const std::filesystem::path path = std::filesystem::path(dir_.path().toStdString()) / "alarms.zvk";
        zvk.write(path);
        return path;
    }

    // Three channels (16-byte records): keys 4 and 9, then 6 bytes of a record in progress.
    static ZvkFileBuilder seventyBytesDeclaredSixtyFour()
    {
        ZvkFileBuilder zvk;
        zvk.moduleBlock().lastMinuteKey = 9;
        zvk.minuteRecord(4, {1, 0, 0}).minuteRecord(5, {1, 1, 0}).minuteRecord(7, {2, 1, 0}).minuteRecord(9, {3, 1, 1});
        // Four records of 16 bytes make 64, and these 6 bytes, which begin with the key 12, bring
        // the area to 70 while the header goes on declaring 64.
        zvk.rawEvents({12, 0, 0, 0, 1, 0});
        zvk.declaredEventsSize(64);
        return zvk;
    }

    QTemporaryDir dir_;
};

TEST_F(AlarmFileCheckTest, RepairPadsTheAreaToWholeRecordsAndRecordsTheKeys)
{
    const ZvkFileBuilder zvk = seventyBytesDeclaredSixtyFour();
    const std::filesystem::path path = write(zvk);
    const std::vector<std::uint8_t> before = fileBytes(path);
    sink().take();

    const auto checked = bridge().alarmFileCheck().verifyFormatFile(path, true);

    ASSERT_TRUE(checked.has_value());
    const std::vector<std::uint8_t> after = fileBytes(path);
    // 70 bytes are four whole records and 6 bytes more, so the repair adds 16 - 6 = 10 and the
    // header then declares 80. This size must hold before after.end() - 10 can be used below.
    ASSERT_EQ(after.size(), before.size() + 10);
    EXPECT_TRUE(std::equal(after.end() - 10, after.end(), std::vector<std::uint8_t>(10, 0).begin()));
    const auto header = recordAt<shared::ZVKHeader>(after, 0);
    EXPECT_EQ(header.sections[shared::ZVKHeader::kEvents].size, 80u);
    const auto block = recordAt<shared::ZvkModuleBlock>(after, header.sections[shared::ZVKHeader::kModules].offset);
    EXPECT_EQ(block.firstKey, 4u);
    EXPECT_EQ(block.lastKey, 12u);
    EXPECT_EQ(::lseek(checked->file.descriptor(), 0, SEEK_CUR), static_cast<off_t>(after.size()));
    EXPECT_EQ(logTexts(sink().take()),
              (std::vector<std::string>{
                  "Non corrispondenza tra dimensione del file: " + std::to_string(before.size())
                      + " byte e quelli dichiarati: 64",
                  "...file ora corretto (aggiunti 10 byte)"}));
}

// The area holds two records while the header declares 0, yet the file must stay the same byte for
// byte even with the repair asked for.
TEST_F(AlarmFileCheckTest, RepairLeavesAFileOfLiveAlarmsAlone)
{
    ZvkFileBuilder zvk;
    zvk.alarmEvent({-1, 1, 2, 12.0, 1.0, 3.0, 4.0}).alarmEvent({-1, 1, 3, 14.5, 1.0, 3.0, 4.0});
    zvk.declaredEventsSize(0);
    const std::filesystem::path path = write(zvk);
    const std::vector<std::uint8_t> before = fileBytes(path);

    ASSERT_TRUE(bridge().alarmFileCheck().verifyFormatFile(path, true).has_value());

    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(AlarmFileCheckTest, CheckWithoutRepairReportsTheAreaAndChangesNothing)
{
    const ZvkFileBuilder zvk = seventyBytesDeclaredSixtyFour();
    const std::filesystem::path path = write(zvk);
    const std::vector<std::uint8_t> before = fileBytes(path);

    const auto checked = bridge().alarmFileCheck().verifyFormatFile(path, false);

    ASSERT_TRUE(checked.has_value());
    // Only whole 4-byte words count: 70 / 4 gives 17 and leaves out the last two bytes.
    EXPECT_EQ(checked->dataWords, 70u / 4);
    EXPECT_EQ(checked->firstKey, 4);
    // The key of the unfinished record already counts as the last one, although no padding has
    // been written.
    EXPECT_EQ(checked->lastKey, 12);
    EXPECT_EQ(checked->channels(), 3);
    EXPECT_EQ(checked->eventsOffset, zvk.eventsOffset());
    EXPECT_EQ(fileBytes(path), before);
}

// With no records both keys are -1, and the returned file is positioned at the events offset.
TEST_F(AlarmFileCheckTest, EmptyEventsAreaHasNoKeys)
{
    const std::filesystem::path path = write(ZvkFileBuilder{});

    const auto checked = bridge().alarmFileCheck().verifyFormatFile(path, true);

    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->firstKey, -1);
    EXPECT_EQ(checked->lastKey, -1);
    EXPECT_EQ(checked->dataWords, 0u);
    EXPECT_EQ(::lseek(checked->file.descriptor(), 0, SEEK_CUR), static_cast<off_t>(ZvkFileBuilder{}.eventsOffset()));
}

TEST_F(AlarmFileCheckTest, TwoModulesPutTheEventsAfterTheNoSyncZeros)
{
    ZvkFileBuilder two;
    two.modules(2);
    EXPECT_EQ(ZvkFileBuilder{}.eventsOffset(), 1664u);
    EXPECT_EQ(two.eventsOffset(), 9984u);
    EXPECT_TRUE(bridge().alarmFileCheck().verifyFormatFile(write(two), false).has_value());
}

}  // namespace
}  // namespace zvtest
