// The uncalled readers of alarm records by range, kept with bounds on every buffer they fill.

#include "tests/bridge/BridgeFixture.h"
#include "tests/bridge/TestRecording.h"
#include "tests/support/OpenAccess.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>

namespace zvtest {
namespace {

// Drives the bridge's alarm readers on files whose events area is written word by word, so that
// each expected result can be worked out by hand. A test writes a file, gives its name to the
// bridge, hands over a buffer or a range to fill, and then calls the reader. Buffers start with
// marker values such as -7 or -1, -2, -3, which show what a reader left untouched. The last test
// checks instead how each reader opens its file.
std::vector<std::uint8_t> wordsAsBytes(const std::vector<std::int16_t>& words)
{
    std::vector<std::uint8_t> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

class AlarmReadersTest : public BridgeFixture {
protected:
    std::string write(const ZvkFileBuilder& zvk, const std::string& name = "alarms.zvk") const
    {
        const std::filesystem::path path = std::filesystem::path(dir_.path().toStdString()) / name;
        zvk.write(path);
        return path.string();
    }

    // One listed instrument at position 0, whose slot owns the alarm-file name.
    void listSerial(const char* serial)
    {
        shared::DevicesInfoLink list{};
        list.count = 1;
        list.flags[0] = shared::DevicesInfoLink::kFlagInstrument;
        // Copies the full width of the field and looks for no terminator, so serial must be at
        // least that long. That is why the callers pass it padded with spaces.
        std::memcpy(list.serial[0].data(), serial, list.serial[0].size());
        bridge().setDevicesInfoLink(&list);
    }

    QTemporaryDir dir_;
};

// The result counts the terminator: the 9 characters of "first.zvk" give 10 and 600 give 601. An
// empty or null name gives 0.
TEST_F(AlarmReadersTest, FileNameIsKeptWholeAndAnEmptyOneChangesNothing)
{
    const std::string longName(600, 'z');

    EXPECT_EQ(bridge().setFileNameZVK("first.zvk"), 10);
    EXPECT_EQ(bridge().setFileNameZVK(""), 0);
    EXPECT_EQ(bridge().setFileNameZVK(nullptr), 0);
    EXPECT_EQ(bridge().getAlarmFileZV(0, 0, 0), 0);
    EXPECT_EQ(bridge().setFileNameZVK(longName.c_str()), 601);
}

TEST_F(AlarmReadersTest, RangeReaderCopiesTheRecordsFromFromUpToTo)
{
    ZvkFileBuilder zvk;
    // With the range 3 to 8, the reader skips 1, copies 3, 5 and 7, and ends at 9. The final 4
    // lies inside the range but comes after the 9, so it is not copied.
    zvk.rawEvents(wordsAsBytes({1, 3, 5, 7, 9, 4}));
    bridge().setFileNameZVK(write(zvk).c_str());
    std::array<std::int16_t, 5> buffer;
    buffer.fill(-7);
    bridge().setHandleBufferAlarmsOffLineZV(0, buffer.data());
    // Drops what was logged so far, so that exactly the two lines of the read are counted below.
    sink().take();

    EXPECT_EQ(bridge().getAlarmFileZV(0, 3, 8), 3);

    EXPECT_EQ(buffer, (std::array<std::int16_t, 5>{3, 5, 7, -7, -7}));
    const std::vector<std::string> logged = logTexts(sink().take());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "openZVKFileZV chiama CreateFile");
    EXPECT_THAT(logged[1], ::testing::MatchesRegex("Open Read: [0-9]+"));
}

TEST_F(AlarmReadersTest, RangeReaderStopsAtTheOffLineBufferSize)
{
    ZvkFileBuilder zvk;
    // All the words are 2 and fall in the range 0 to 100, so only the size limit can end the copy.
    // The file has 10 words more than the limit and the buffer one more, whose -7 would be lost by
    // a write past the end.
    zvk.rawEvents(wordsAsBytes(std::vector<std::int16_t>(bridge::AlarmReaders::kOffLineWords + 10, 2)));
    bridge().setFileNameZVK(write(zvk).c_str());
    std::vector<std::int16_t> buffer(bridge::AlarmReaders::kOffLineWords + 1, -7);
    bridge().setHandleBufferAlarmsOffLineZV(0, buffer.data());

    EXPECT_EQ(bridge().getAlarmFileZV(0, 0, 100), static_cast<std::int32_t>(bridge::AlarmReaders::kOffLineWords));
    EXPECT_EQ(buffer.back(), -7);
}

TEST_F(AlarmReadersTest, RangeReaderRefusesWhatItCannotRead)
{
    std::array<std::int16_t, 4> buffer{};
    bridge().setHandleBufferAlarmsOffLineZV(0, buffer.data());
    ZvkFileBuilder foreign;
    // One changed identity byte makes the file foreign: the reader opens it, logs that it closes
    // it again and returns 0.
    foreign.header().identity[0] = 'X';
    bridge().setFileNameZVK(write(foreign).c_str());
    sink().take();

    EXPECT_EQ(bridge().getAlarmFileZV(0, 0, 100), 0);
    EXPECT_THAT(logTexts(sink().take()), ::testing::Contains(::testing::MatchesRegex("Close Read \\(error file\\): [0-9]+")));
    // The indexes -1 and 64 give 0 as well, and so does 1, for which this test hands over no
    // buffer.
    EXPECT_EQ(bridge().getAlarmFileZV(-1, 0, 100), 0);
    EXPECT_EQ(bridge().getAlarmFileZV(64, 0, 100), 0);
    EXPECT_EQ(bridge().getAlarmFileZV(1, 0, 100), 0);
}

// The result is 0 in every case, so only the buffer tells whether a mark was made: its first word
// becomes 65535 and the second stays as it was.
TEST_F(AlarmReadersTest, UnlockPlotMarksOnlyASetBuffer)
{
    std::array<std::uint16_t, 2> buffer{1, 2};
    EXPECT_EQ(bridge().unlockPlot(0), 0);
    EXPECT_EQ(bridge().unlockPlot(-1), 0);
    EXPECT_EQ(bridge().unlockPlot(64), 0);
    bridge().setHandleBufferAlarmsOffLineZV(3, buffer.data());

    EXPECT_EQ(bridge().unlockPlot(3), 0);

    EXPECT_EQ(buffer, (std::array<std::uint16_t, 2>{65535, 2}));
    bridge().destroyDLL();
    // Puts an ordinary value back, so that a mark made after destroyDLL() would show. The bridge
    // must no longer write to the buffer by then.
    buffer[0] = 1;
    bridge().unlockPlot(3);
    EXPECT_EQ(buffer[0], 1);
}

// The record is changed in place and the same pointer comes back; null is accepted and returned as
// null.
TEST_F(AlarmReadersTest, InfoRecordGetsItsThirdValueCleared)
{
    std::array<std::int32_t, 3> record{4, 5, 6};
    EXPECT_EQ(bridge().setInfoAlm(record.data()), record.data());
    EXPECT_EQ(record, (std::array<std::int32_t, 3>{4, 5, 0}));
    EXPECT_EQ(bridge().setInfoAlm(nullptr), nullptr);
    EXPECT_EQ(bridge().getBufferAlarmsIndexZV(), 0);
}

// words fill the events area and expected is the range afterwards, where -1, -2, -3 means that the
// scan wrote nothing.
struct RangeCase {
    const char* what;
    std::vector<std::int16_t> words;
    std::array<std::int32_t, 3> expected;
};

class AlarmRangeInfoTest : public AlarmReadersTest, public ::testing::WithParamInterface<RangeCase> {};

// The scan reads the module block's rate as two 16-bit counts: 2 units of 40 bytes, stride 1.
TEST_P(AlarmRangeInfoTest, FirstWordFromFromDecidesTheRange)
{
    ZvkFileBuilder zvk;
    // The low half holds 2 and the high half 1. With these counts the scan compares every second
    // word, so the 99s in the cases are passed over; were they compared, "inside" would meet 99
    // before 15.
    zvk.moduleBlock().sampleRate = (1u << 16) | 2u;
    zvk.rawEvents(wordsAsBytes(GetParam().words));
    bridge().setFileNameZVK(write(zvk).c_str());
    listSerial("QM3/2001        ");
    std::array<std::int32_t, 3> range{-1, -2, -3};
    bridge().setRangeViewAlarm_ZV(range.data());

    EXPECT_EQ(bridge().updateRangeInfoAlarmZV("QM3/2001        ", 10, 20, 0), 0);

    EXPECT_EQ(range, GetParam().expected);
}

// The scan looks for the first compared word of at least 10. In "above" it passes 1 and 2 and
// finds 50, beyond 20, so the range becomes 10, 20, 0. In "inside" it finds 15 and leaves the
// range alone. In "none" it finds nothing, and a lone 2-byte word is too short to give a match.
INSTANTIATE_TEST_SUITE_P(
    Scans, AlarmRangeInfoTest,
    ::testing::Values(RangeCase{"above", {1, 99, 2, 99, 50, 0}, {10, 20, 0}},
                      RangeCase{"inside", {1, 99, 15, 0, 50, 0}, {-1, -2, -3}},
                      RangeCase{"none", {1, 99, 2, 99}, {-1, -2, -3}},
                      RangeCase{"partial word", {1}, {-1, -2, -3}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
        std::string name = info.param.what;
        // GoogleTest allows only letters, digits and underscores in these names, so "partial word"
        // becomes "partial_word".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(AlarmReadersTest, RangeInfoOfAnUnreadableFileIsCleared)
{
    listSerial("QM3/2001        ");
    std::array<std::int32_t, 3> range{-1, -2, -3};
    bridge().setRangeViewAlarm_ZV(range.data());
    bridge().setFileNameZVK((dir_.path().toStdString() + "/missing.zvk").c_str());

    EXPECT_EQ(bridge().updateRangeInfoAlarmZV("QM3/2001        ", 10, 20, 0), 0);
    EXPECT_EQ(range, (std::array<std::int32_t, 3>{0, 0, 0}));

    // Sets the markers again, because an unlisted serial must give a negative result and leave the
    // range untouched, unlike a listed one whose file is missing.
    range = {-1, -2, -3};
    EXPECT_LT(bridge().updateRangeInfoAlarmZV("QMZ/9999        ", 10, 20, 0), 0);
    EXPECT_EQ(range, (std::array<std::int32_t, 3>{-1, -2, -3}));
}

// Files the user may read but not write (an archive, another user's folder) are read: every
// reader asks the file layer for reading only; only the repair asks for writing.
TEST_F(AlarmReadersTest, TheReadersOpenTheirFilesForReadingOnly)
{
    using Access = platform::File::Access;
    listSerial("QM3/2001        ");
    ZvkFileBuilder zvk;
    zvk.minuteRecord(5, {1});
    zvk.moduleBlock().lastMinuteKey = 5;
    const std::string alarms = write(zvk);
    bridge().setFileNameZVK(alarms.c_str());
    std::array<std::int16_t, 8> offLine{};
    bridge().setHandleBufferAlarmsOffLineZV(0, offLine.data());
    const std::string recording = dir_.path().toStdString() + "/bench.trc";
    TestRecording().write(recording);
    const std::vector<std::tuple<const char*, std::string, std::function<void()>>> readers = {
        {"text export", alarms, [&] { EXPECT_EQ(bridge().exportZVK2TXT(alarms.c_str()), 0); }},
        {"range reader", alarms, [&] { bridge().getAlarmFileZV(0, 0, 10); }},
        {"range info", alarms, [&] { bridge().updateRangeInfoAlarmZV("QM3/2001        ", 0, 10, 0); }},
        {"link from file", recording, [&] {
             EXPECT_EQ(bridge().linkFromFile(recording.c_str()), 0);
             bridge().linkFromFile("");
         }},
    };
    for (const auto& [reader, path, run] : readers) {
        // Starts the record afresh for each reader. Three of them open the same alarm file, and
        // earlier opens would otherwise add to the single one expected.
        platform::File::recordOpens();
        run();
        EXPECT_EQ(accessesOf(path), std::vector<Access>{Access::ReadOnly}) << reader;
    }
    platform::File::recordOpens();
    // The repair is asked for here, so the check opens the file once, for reading and writing,
    // instead of reading first and opening it again.
    EXPECT_TRUE(bridge().alarmFileCheck().verifyFormatFile(alarms, true));
    EXPECT_EQ(accessesOf(alarms), std::vector<Access>{Access::ReadWrite});
}

}  // namespace
}  // namespace zvtest
