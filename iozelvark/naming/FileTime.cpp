#include "iozelvark/naming/FileTime.h"

#include <cmath>
#include <limits>

namespace iozelvark {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
// Days from 1601-01-01 to 1970-01-01, the epoch of the civil-day arithmetic below.
constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
constexpr int kThursday = 4;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30'827;
// FILETIME values from 2^63 on name no time.
constexpr FileTime kLastTick = (FileTime{1} << 63) - 1;

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

constexpr CivilDate civilFromDays(std::int64_t days)
{
    days += 719'468;
    const std::int64_t era = floorDiv(days, 146'097);
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr int daysInMonth(int year, int month)
{
    return static_cast<int>(daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1)
                            - daysFromCivil(year, month, 1));
}

constexpr std::uint16_t weekdayOf(std::int64_t daysSince1970)
{
    return static_cast<std::uint16_t>(floorMod(daysSince1970 + kThursday, 7));
}

}  // namespace

bool isValidSystemTime(const shared::SystemTime& time)
{
    return time.year >= kFirstYear && time.year <= kLastYear && time.month >= 1 && time.month <= 12
        && time.day >= 1 && time.day <= daysInMonth(time.year, time.month) && time.hour < 24 && time.minute < 60
        && time.second < 60 && time.milliseconds < 1000;
}

FileTime systemTimeToFileTime(const shared::SystemTime& time)
{
    const std::int64_t monthIndex = static_cast<std::int64_t>(time.month) - 1;
    const std::int64_t year = time.year + floorDiv(monthIndex, 12);
    const std::int64_t days = daysFromCivil(year, floorMod(monthIndex, 12) + 1, 1) + time.day - 1 + kDaysFrom1601To1970;
    const std::int64_t seconds = days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    if (seconds < 0)
        return 0;
    constexpr auto kMostSeconds = static_cast<std::int64_t>(std::numeric_limits<FileTime>::max() / kTicksPerSecond) - 1;
    if (seconds > kMostSeconds)
        return std::numeric_limits<FileTime>::max();
    return static_cast<FileTime>(seconds) * kTicksPerSecond + FileTime{time.milliseconds} * kTicksPerMillisecond;
}

shared::SystemTime fileTimeToSystemTime(FileTime ticks)
{
    const FileTime seconds = ticks / kTicksPerSecond;
    const auto days = static_cast<std::int64_t>(seconds / kSecondsPerDay) - kDaysFrom1601To1970;
    const auto secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
    const CivilDate date = civilFromDays(days);
    return shared::SystemTime{
        static_cast<std::uint16_t>(date.year),
        static_cast<std::uint16_t>(date.month),
        weekdayOf(days),
        static_cast<std::uint16_t>(date.day),
        static_cast<std::uint16_t>(secondOfDay / 3600),
        static_cast<std::uint16_t>(secondOfDay / 60 % 60),
        static_cast<std::uint16_t>(secondOfDay % 60),
        static_cast<std::uint16_t>(ticks / kTicksPerMillisecond % 1000),
    };
}

shared::SystemTime systemTimeOf(const QDateTime& local)
{
    const QDate date = local.date();
    const QTime clock = local.time();
    if (!date.isValid() || !clock.isValid() || date.year() < 1 || date.year() > 0xFFFF)
        return {};
    return shared::SystemTime{
        static_cast<std::uint16_t>(date.year()),
        static_cast<std::uint16_t>(date.month()),
        static_cast<std::uint16_t>(date.dayOfWeek() % 7),
        static_cast<std::uint16_t>(date.day()),
        static_cast<std::uint16_t>(clock.hour()),
        static_cast<std::uint16_t>(clock.minute()),
        static_cast<std::uint16_t>(clock.second()),
        static_cast<std::uint16_t>(clock.msec()),
    };
}

bool hasStartTime(FileTime start)
{
    return (start >> 32) != 0;
}

double getAbsoluteTime(FileTime start, double relativeSeconds)
{
    if (!hasStartTime(start))
        return 0.0;
    constexpr auto kTicks = static_cast<double>(kTicksPerSecond);
    return (relativeSeconds * kTicks + static_cast<double>(start)) / kTicks;
}

double getRelativeTime(FileTime start, double absoluteSeconds)
{
    if (absoluteSeconds < 0.0)
        return 0.0;
    return absoluteSeconds - getAbsoluteTime(start, 0.0);
}

// The offset is added to the start in integers: a FILETIME of today has more digits than a
// double keeps, and the round trip through seconds would lose the start's milliseconds.
shared::SystemTime secondsToSystemTime(FileTime start, double seconds)
{
    if (!hasStartTime(start) || start > kLastTick)
        return {};
    const double offset = std::floor(seconds * static_cast<double>(kTicksPerSecond));
    if (!std::isfinite(offset) || std::fabs(offset) > static_cast<double>(kLastTick))
        return {};
    const auto step = static_cast<FileTime>(std::fabs(offset));
    if (offset >= 0.0)
        return step > kLastTick - start ? shared::SystemTime{} : fileTimeToSystemTime(start + step);
    return step > start ? shared::SystemTime{} : fileTimeToSystemTime(start - step);
}

}  // namespace iozelvark
