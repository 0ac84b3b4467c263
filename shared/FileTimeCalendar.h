#pragma once
// Dates and times as 100-ns ticks since 1601-01-01 00:00 (a FILETIME) on the proleptic
// Gregorian calendar, with no time zone: the ticks count the wall time of whatever clock the
// fields came from. Valid dates span the years 1601 to 30827, the range of a FILETIME.
// Shared by the engine, the bridge and the shell.

#include "shared/SystemTime.h"

#include <cstdint>
#include <limits>

namespace shared {

inline constexpr std::int64_t kFileTimeTicksPerMillisecond = 10'000;
inline constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kSecondsPerDay = 86'400;
inline constexpr int kFirstFileTimeYear = 1601;
inline constexpr int kLastFileTimeYear = 30'827;

namespace filetime_detail {

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Days from 1601-01-01 to 1970-01-01, the epoch of the civil-day arithmetic below.
inline constexpr std::int64_t kDaysFrom1601To1970 = 134'774;
inline constexpr int kThursday = 4;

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

constexpr int daysInMonth(std::int64_t year, int month)
{
    return static_cast<int>(daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1)
                            - daysFromCivil(year, month, 1));
}

}  // namespace filetime_detail

// True for a date that exists within the years 1601-30827.
constexpr bool isFileTimeDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return year >= kFirstFileTimeYear && year <= kLastFileTimeYear && month >= 1 && month <= 12 && day >= 1
        && day <= filetime_detail::daysInMonth(year, static_cast<int>(month));
}

// Days from 1601-01-01 to a proleptic Gregorian date (month 1-12); negative before 1601.
constexpr std::int64_t daysSince1601(std::int64_t year, std::int64_t month, std::int64_t day)
{
    return filetime_detail::daysFromCivil(year, month, day) + filetime_detail::kDaysFrom1601To1970;
}

// The ticks of a date that isFileTimeDate accepts and a time of day in milliseconds.
constexpr std::int64_t fileTimeOf(std::int64_t year, std::int64_t month, std::int64_t day,
                                  std::int64_t millisecondsOfDay)
{
    return daysSince1601(year, month, day) * kSecondsPerDay * kFileTimeTicksPerSecond
        + millisecondsOfDay * kFileTimeTicksPerMillisecond;
}

// True when every field lies in its range and the day exists in its month within the years
// 1601-30827. The day of week is not checked.
constexpr bool isValidSystemTime(const SystemTime& time)
{
    return isFileTimeDate(time.year, time.month, time.day) && time.hour < 24 && time.minute < 60 && time.second < 60
        && time.milliseconds < 1000;
}

// The ticks of a valid time; the day of week is ignored. Fields out of their ranges roll over
// arithmetically (a 31 February is 3 March), a time before 1601 gives 0 and one past the
// 64-bit range the largest count, so check untrusted records with isValidSystemTime first.
constexpr std::uint64_t systemTimeToFileTime(const SystemTime& time)
{
    using filetime_detail::floorDiv;
    using filetime_detail::floorMod;
    const std::int64_t monthIndex = static_cast<std::int64_t>(time.month) - 1;
    const std::int64_t year = time.year + floorDiv(monthIndex, 12);
    const std::int64_t days = daysSince1601(year, floorMod(monthIndex, 12) + 1, 1) + time.day - 1;
    const std::int64_t seconds = days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    if (seconds < 0)
        return 0;
    constexpr auto kTicksPerSecond = static_cast<std::uint64_t>(kFileTimeTicksPerSecond);
    constexpr auto kMostSeconds = static_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max() / kTicksPerSecond) - 1;
    if (seconds > kMostSeconds)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(seconds) * kTicksPerSecond
        + std::uint64_t{time.milliseconds} * static_cast<std::uint64_t>(kFileTimeTicksPerMillisecond);
}

// Every field filled, the day of week included (0 Sunday); the year wraps to 16 bits.
constexpr SystemTime fileTimeToSystemTime(std::uint64_t ticks)
{
    const std::uint64_t seconds = ticks / static_cast<std::uint64_t>(kFileTimeTicksPerSecond);
    const auto days = static_cast<std::int64_t>(seconds / kSecondsPerDay) - filetime_detail::kDaysFrom1601To1970;
    const auto secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
    const filetime_detail::CivilDate date = filetime_detail::civilFromDays(days);
    return SystemTime{
        static_cast<std::uint16_t>(date.year),
        static_cast<std::uint16_t>(date.month),
        static_cast<std::uint16_t>(filetime_detail::floorMod(days + filetime_detail::kThursday, 7)),
        static_cast<std::uint16_t>(date.day),
        static_cast<std::uint16_t>(secondOfDay / 3600),
        static_cast<std::uint16_t>(secondOfDay / 60 % 60),
        static_cast<std::uint16_t>(secondOfDay % 60),
        static_cast<std::uint16_t>(ticks / static_cast<std::uint64_t>(kFileTimeTicksPerMillisecond) % 1000),
    };
}

// The last tick of the range: 30827-12-31 23:59:59.9999999.
inline constexpr std::uint64_t kLastFileTimeDateTick = static_cast<std::uint64_t>(fileTimeOf(kLastFileTimeYear + 1, 1, 1, 0)) - 1;

}  // namespace shared
