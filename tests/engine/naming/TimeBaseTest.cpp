/*
 * Tests the conversions between calendar fields, FILETIME ticks of 100 ns counted from 1601, and
 * the BCD form stored in records, and then the texts and time arithmetic built on them. Known
 * values come first, then a sweep against Qt's calendar, then the edges: the first and last year,
 * impossible dates, and input that is not a number. The last groups count seconds from a fixed
 * start, where a start without a high half stands for no time base.
 */
#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileDate.h"
#include "iozelvark/naming/FileTime.h"
#include "iozelvark/naming/TimeTexts.h"

#include <QDate>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

using iozelvark::FileTime;
using shared::SystemTime;

namespace {

// 864,000,000,000 ticks.
constexpr FileTime kTicksPerDay = 86'400ull * iozelvark::kTicksPerSecond;

// The weekday comes last here although the structure holds it third, so that tests can leave it
// out. Comparisons look at every field, so an expected result needs it wherever the conversion
// fills it in; Sunday is 0.
SystemTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0, int weekday = 0)
{
    const auto u16 = [](int value) { return static_cast<std::uint16_t>(value); };
    return {u16(year), u16(month), u16(weekday), u16(day), u16(hour), u16(minute), u16(second), u16(ms)};
}

// 2014-03-05 10:00:00.000, a Wednesday.
const FileTime kStart = iozelvark::systemTimeToFileTime(at(2014, 3, 5, 10));

TEST(FileTimeTest, KnownInstantsConvertBothWays)
{
    struct Case {
        SystemTime time;  // with its day of week
        FileTime ticks;
    };
    // The 1970 row can be checked by hand: 134,774 days of 864,000,000,000 ticks each. All values
    // are whole milliseconds, as finer ticks would not survive the way back.
    const Case cases[] = {
        {at(1601, 1, 1, 0, 0, 0, 0, 1), 0},
        {at(1970, 1, 1, 0, 0, 0, 0, 4), 116'444'736'000'000'000},
        {at(2000, 1, 1, 0, 0, 0, 0, 6), 125'911'584'000'000'000},
        {at(2000, 2, 29, 12, 34, 56, 789, 2), 125'963'012'967'890'000},
        {at(2014, 3, 5, 10, 0, 0, 0, 3), 130'384'872'000'000'000},
        {at(2099, 12, 31, 23, 59, 59, 999, 4), 157'469'183'999'990'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(iozelvark::systemTimeToFileTime(c.time), c.ticks);
        EXPECT_EQ(iozelvark::fileTimeToSystemTime(c.ticks), c.time);
        EXPECT_TRUE(iozelvark::isValidSystemTime(c.time));
    }
}

// Four centuries of days against Qt's own proleptic Gregorian calendar.
TEST(FileTimeTest, EveryDayOfFourCenturiesMatchesTheCalendar)
{
    const QDate first(1601, 1, 1);
    // 146,097 days make one full 400-year cycle; the extra 366 run into the next one.
    for (qint64 day = 0; day < 146'097 + 366; ++day) {
        const QDate date = first.addDays(day);
        // 12,345,678 ticks are 1.2345678 s, which read as 1 s and 234 ms.
        const FileTime ticks = static_cast<FileTime>(day) * kTicksPerDay + 12'345'678;
        const SystemTime time = iozelvark::fileTimeToSystemTime(ticks);
        // Qt gives Sunday as 7, the remainder turns it into 0.
        ASSERT_EQ(time, at(date.year(), date.month(), date.day(), 0, 0, 1, 234, date.dayOfWeek() % 7)) << day;
        // The 5,678 ticks below a millisecond have no field to live in, so they are missing after
        // the round trip.
        ASSERT_EQ(iozelvark::systemTimeToFileTime(time), ticks - ticks % iozelvark::kTicksPerMillisecond) << day;
    }
}

TEST(FileTimeTest, OnlyRealDatesAndTimesAreValid)
{
    struct Case {
        SystemTime time;
        bool valid;
    };
    // 1900 is no leap year while 2000 is one, by the rule of 100 and 400. The day before 1601 and
    // the last moment of 30,827 mark the two ends of the range.
    const Case cases[] = {
        {at(2016, 2, 29), true},   {at(2014, 2, 29), false},  {at(1900, 2, 29), false},
        {at(2000, 2, 29), true},   {at(2014, 4, 31), false},  {at(2014, 13, 1), false},
        {at(2014, 0, 1), false},   {at(2014, 1, 0), false},   {at(1600, 12, 31), false},
        {at(2014, 1, 1, 24), false}, {at(2014, 1, 1, 0, 60), false}, {at(2014, 1, 1, 0, 0, 60), false},
        {at(2014, 1, 1, 0, 0, 0, 1000), false}, {at(30'827, 12, 31, 23, 59, 59, 999), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iozelvark::isValidSystemTime(c.time), c.valid)
            << c.time.year << '-' << c.time.month << '-' << c.time.day << ' ' << c.time.hour << ':' << c.time.minute;
}

// The calendar pieces that the bridge and the shell use without the engine's conversions.
TEST(FileTimeCalendarTest, OnlyRealDatesOfTheFileTimeYearsAreFileTimeDates)
{
    struct Case {
        int year, month, day;
        bool valid;
    };
    // Both ends of the year range appear with their first refused neighbour.
    const Case cases[] = {
        {1601, 1, 1, true},    {1600, 12, 31, false}, {30'827, 12, 31, true}, {30'828, 1, 1, false},
        {2000, 2, 29, true},   {1900, 2, 29, false},  {2014, 4, 31, false},   {2014, 13, 1, false},
        {2014, 0, 1, false},   {2014, 1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shared::isFileTimeDate(c.year, c.month, c.day), c.valid) << c.year << '-' << c.month << '-' << c.day;
}

TEST(FileTimeCalendarTest, DaysCountFrom1601)
{
    EXPECT_EQ(shared::daysSince1601(1601, 1, 1), 0);
    // Counting goes on below zero for days before the range, though isFileTimeDate() refuses them.
    EXPECT_EQ(shared::daysSince1601(1600, 12, 31), -1);
    EXPECT_EQ(shared::daysSince1601(1970, 1, 1), 134'774);
    EXPECT_EQ(shared::daysSince1601(2000, 2, 29), 145'790);
    EXPECT_EQ(shared::daysSince1601(30'827, 12, 31), 10'674'941);
}

TEST(FileTimeCalendarTest, ADateAndItsMillisecondsOfTheDayGiveTheTicksOfTheTime)
{
    EXPECT_EQ(shared::fileTimeOf(1601, 1, 1, 0), 0);
    EXPECT_EQ(shared::fileTimeOf(1970, 1, 1, 0), 116'444'736'000'000'000);
    // 45,296,789 ms after midnight.
    const std::int64_t ms = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;
    EXPECT_EQ(shared::fileTimeOf(2000, 2, 29, ms),
              static_cast<std::int64_t>(iozelvark::systemTimeToFileTime(at(2000, 2, 29, 12, 34, 56, 789))));
    // The end is found as the first tick of the following year less one. Year 30,828 is therefore
    // accepted by fileTimeOf(), although it is no valid date for isFileTimeDate().
    EXPECT_EQ(shared::kLastFileTimeDateTick, static_cast<std::uint64_t>(shared::fileTimeOf(30'828, 1, 1, 0)) - 1);
    EXPECT_EQ(iozelvark::fileTimeToSystemTime(shared::kLastFileTimeDateTick), at(30'827, 12, 31, 23, 59, 59, 999, 5));
}

TEST(FileTimeTest, LocalFieldsAreTakenAsTheyStand)
{
    const QDateTime local(QDate(2014, 3, 5), QTime(17, 4, 9, 250));
    EXPECT_EQ(iozelvark::systemTimeOf(local), at(2014, 3, 5, 17, 4, 9, 250, 3));
    // An invalid QDateTime gives a structure of zeros, not some default date.
    EXPECT_EQ(iozelvark::systemTimeOf(QDateTime()), SystemTime{});
}

TEST(BcdConversionTest, RecordBytesAndBack)
{
    // The weekday and the 500 ms have no place in the record and come back as 0.
    const iozelvark::protocol::BcdTime record = iozelvark::systemTimeToBCD(at(2014, 3, 5, 17, 4, 9, 500, 3));
    std::array<std::uint8_t, 12> bytes{};
    std::memcpy(bytes.data(), &record, bytes.size());
    // Six 16-bit words from second up to year, low byte first; each decimal digit takes four bits,
    // so 17 hours is 0x17, and the year keeps its last two digits.
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 12>{0x09, 0, 0x04, 0, 0x17, 0, 0x05, 0, 0x03, 0, 0x14, 0}));
    EXPECT_EQ(iozelvark::bcdToSystemTime(record), at(2014, 3, 5, 17, 4, 9));
    EXPECT_EQ(iozelvark::systemTimeToBCD(at(1999, 12, 31, 23, 59, 58)).values,
              (std::array<std::uint16_t, 6>{0x58, 0x59, 0x23, 0x31, 0x12, 0x99}));
}

TEST(BcdConversionTest, ZeroDayAndMonthReadAsOneAndCraftedFieldsAreNoDate)
{
    using iozelvark::protocol::BcdTime;
    EXPECT_EQ(iozelvark::bcdToSystemTime(BcdTime{{0, 0, 0, 0, 0, 0x13}}), at(2013, 1, 1));
    // A is no decimal digit: 0x5A reads as 5, neither 50 nor 60.
    const SystemTime strayDigit = iozelvark::bcdToSystemTime(BcdTime{{0x5A, 0, 0, 1, 1, 0x14}});
    EXPECT_EQ(strayDigit.second, 5);
    // 99 seconds and 31 February convert without complaint; it is the validity check that turns
    // them down, so a caller has to ask it.
    EXPECT_FALSE(iozelvark::isValidSystemTime(iozelvark::bcdToSystemTime(BcdTime{{0x99, 0, 0, 1, 1, 0x14}})));
    EXPECT_FALSE(iozelvark::isValidSystemTime(iozelvark::bcdToSystemTime(BcdTime{{0, 0, 0, 0x31, 0x02, 0x14}})));
    EXPECT_EQ(iozelvark::toBCD(59), 0x59);
    EXPECT_EQ(iozelvark::toBCD(7), 0x07);
    EXPECT_EQ(iozelvark::toBCD(0), 0x00);
}

TEST(TimeTextsTest, FileDateText)
{
    // Dots instead of colons between the time fields, because a colon would be dropped from a file
    // name.
    EXPECT_EQ(iozelvark::formatFileDate(at(2014, 3, 5, 17, 4, 9)), "05-03-2014 17.04.09");
}

TEST(TimeTextsTest, DurationsRoundOnceToTenths)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Rounding to tenths comes before the split into fields, so it carries: 59.96 becomes
    // 00:01:00.0 and not 00:00:60.0, and 86,399.96 gains a whole day. The day count appears from
    // one full day on.
    const Case cases[] = {
        {3725.5, "01:02:05.5"},        {86'400, "(1d)00:00:00.0"}, {90'061, "(1d)01:01:01.0"},
        {9.5, "00:00:09.5"},           {59.96, "00:01:00.0"},      {9.96, "00:00:10.0"},
        {0, "00:00:00.0"},             {3599.95, "01:00:00.0"},    {86'399.96, "(1d)00:00:00.0"},
        {12 * 86'400 + 0.04, "(12d)00:00:00.0"}, {-9.5, "-00:00:09.5"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iozelvark::formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(TimeTextsTest, ClockDateAndWeekdayFromTheStart)
{
    struct Case {
        FileTime start;
        double seconds;
        const char* clock;
        const char* date;
        int weekday;
    };
    const FileTime withMilliseconds = iozelvark::systemTimeToFileTime(at(2014, 3, 5, 10, 0, 0, 300));
    // Clock texts cut the tenths where durations round them: 0.25 shows .2, and 10 hours and 0.05
    // s before the start is 23:59:59.95 of the previous day, shown as .9. Date and weekday move
    // along with the clock.
    const Case cases[] = {
        {kStart, 0.25, "10:00:00.2", "05/03/2014", 3},
        {kStart, 0, "10:00:00.0", "05/03/2014", 3},
        {kStart, 14 * 3600.0, "00:00:00.0", "06/03/2014", 4},
        {kStart, -10 * 3600.0 - 0.05, "23:59:59.9", "04/03/2014", 2},
        {withMilliseconds, 0, "10:00:00.3", "05/03/2014", 3},
        // No start time: the high half of the start is 0.
        {0, 0.25, "", "", -1},
        {0xFFFF'FFFF, 0.25, "", "", -1},
        // Before 1601 or beyond the range of a FILETIME.
        {kStart, -1e12, "", "", -1},
        {kStart, 1e300, "", "", -1},
        {kStart, std::numeric_limits<double>::quiet_NaN(), "", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.seconds);
        EXPECT_EQ(iozelvark::getTimeFromStart(c.start, c.seconds), c.clock);
        EXPECT_EQ(iozelvark::getDateFromStart(c.start, c.seconds), c.date);
        EXPECT_EQ(iozelvark::getDayOfWeekFromStart(c.start, c.seconds), c.weekday);
    }
}

TEST(TimeBaseTest, AbsoluteAndRelativeTimesInvertEachOther)
{
    EXPECT_DOUBLE_EQ(iozelvark::getAbsoluteTime(kStart, 0), 13'038'487'200.0);
    EXPECT_DOUBLE_EQ(iozelvark::getAbsoluteTime(kStart, 1.5), 13'038'487'201.5);
    for (const double x : {0.0, 0.1, 0.25, 1.5, 59.96, 3600.0, 86'400.0 * 365.25, 1e6 + 0.25}) {
        SCOPED_TRACE(x);
        // A double near 1.3e10 s keeps about two microseconds.
        EXPECT_NEAR(iozelvark::getRelativeTime(kStart, iozelvark::getAbsoluteTime(kStart, x)), x, 1e-5);
    }
    // A negative absolute time gives 0, whatever the start.
    EXPECT_EQ(iozelvark::getRelativeTime(kStart, -1), 0.0);
    EXPECT_EQ(iozelvark::getAbsoluteTime(0xFFFF'FFFF, 10), 0.0);
    // Without a time base the value passes through unchanged, while getAbsoluteTime() above
    // answers 0 in that case.
    EXPECT_EQ(iozelvark::getRelativeTime(0, 42.0), 42.0);
}

TEST(TimeBaseTest, SecondsFromTheStartToTheTick)
{
    // 333 samples at 128 Hz are 2.6015625 s; what lies below the millisecond is cut, leaving 601.
    EXPECT_EQ(iozelvark::secondsToSystemTime(kStart, 333.0 / 128), at(2014, 3, 5, 10, 0, 2, 601, 3));
    // No 29 February lies between the two dates, so 366 days end one day later in the year.
    EXPECT_EQ(iozelvark::secondsToSystemTime(kStart, 86'400.0 * 366), at(2015, 3, 6, 10, 0, 0, 0, 5));
    EXPECT_EQ(iozelvark::secondsToSystemTime(0, 1), SystemTime{});
}

}  // namespace
