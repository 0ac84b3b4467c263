/*
 * Checks how the alarm counters answer for the current, previous and offline records and for the
 * total. The records are plain lists of differing lengths, so the cases centre on channels that a
 * record lacks, which must read as 0. The last test follows the order of a real update: advance
 * first, then the new current record.
 */
#include "iozelvark/alarms/AlarmCounters.h"

#include <gtest/gtest.h>

namespace {

using iozelvark::AlarmCounters;

TEST(AlarmCountersTest, NothingBeforeAnyRecord)
{
    const AlarmCounters counters;
    for (const int channel : {-1, 0, 1, 15, 16})
        EXPECT_EQ(counters.getCurrentAlarms(static_cast<std::int16_t>(channel)), 0) << channel;
    EXPECT_EQ(counters.getPrecAlarms(0), 0);
    EXPECT_EQ(counters.getOffLineAlarms(0), 0);
    EXPECT_EQ(counters.getCurrentAlarmTotal(6), 0);
}

// Values are cut to 16 bits, so 0x12345 reads as 0x2345; channel 4, just past the four entries,
// and channel -1 both give 0.
TEST(AlarmCountersTest, GettersAnswerTheLowWordOfChannelsTheRecordHas)
{
    AlarmCounters counters;
    counters.setCurrent({7, 3, 0x12345, 9});
    const struct {
        int channel;
        std::int16_t value;
    } cases[] = {{-1, 0}, {0, 7}, {1, 3}, {2, 0x2345}, {3, 9}, {4, 0}, {15, 0}, {16, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(counters.getCurrentAlarms(c.channel), c.value) << c.channel;
}

// Channel 0 is left out of the sum: a total up to 2 is 3 + 4 = 7, and up to 3 it is 3 + 4 + 5 =
// 12. A bound of 6 stops at the end of the record.
TEST(AlarmCountersTest, TotalSumsTheAlarmChannelsTheRecordHas)
{
    AlarmCounters counters;
    counters.setCurrent({7, 3, 4, 5});
    EXPECT_EQ(counters.getCurrentAlarmTotal(2), 7);
    EXPECT_EQ(counters.getCurrentAlarmTotal(3), 12);
    EXPECT_EQ(counters.getCurrentAlarmTotal(6), 12);
    EXPECT_EQ(counters.getCurrentAlarmTotal(0), 0);
}

TEST(AlarmCountersTest, PreviousTakesTheCurrentAndResetForgetsAll)
{
    AlarmCounters counters;
    counters.setCurrent({1, 2});
    // Must come before the next setCurrent: it keeps {1, 2} as the previous record, so channel 1
    // answers 2 there and 5 as current.
    counters.advance();
    counters.setCurrent({2, 5});
    counters.setOffLine({{1, 8}, {2, 9}});
    EXPECT_EQ(counters.getPrecAlarms(1), 2);
    EXPECT_EQ(counters.getCurrentAlarms(1), 5);
    EXPECT_EQ(counters.getOffLineAlarms(1), 8);
    counters.reset();
    EXPECT_EQ(counters.getPrecAlarms(1), 0);
    EXPECT_EQ(counters.getCurrentAlarms(1), 0);
    EXPECT_EQ(counters.getOffLineAlarms(1), 0);
    EXPECT_EQ(counters.getCurrentAlarmTotal(6), 0);
}

}  // namespace
