/*
 * Does its own calendar arithmetic on Julian day numbers: a count is the days since the first day
 * of 1601 times the ticks per day, plus the time of day. Both of() overloads end in ticksOf, which
 * turns dates outside the range into 0. toSystemTime splits a count back into day and time, and
 * plusWholeSeconds adds with saturation at both ends of the range.
 */
#include "usbbridge/core/LocalTicks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace bridge {

namespace {

constexpr std::int64_t kPerDay = 86'400 * LocalTicks::kPerSecond;
constexpr int kFirstYear = 1601;
// The last full year whose tick counts still fit a signed 64-bit integer.
constexpr int kLastYear = 30827;

std::int64_t firstDay()
{
    // Computed once, on first use.
    static const std::int64_t day = QDate(kFirstYear, 1, 1).toJulianDay();
    return day;
}

bool inRange(const QDate& date)
{
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

std::int64_t ticksOf(const QDate& date, std::int64_t millisecondsOfDay)
{
    if (!inRange(date))
        return 0;
    return (date.toJulianDay() - firstDay()) * kPerDay + millisecondsOfDay * LocalTicks::kPerMillisecond;
}

}  // namespace

std::int64_t LocalTicks::of(const shared::SystemTime& time)
{
    const QDate date(time.year, time.month, time.day);
    // Checked separately because QDate judges only the date; a field such as hour 24 makes the
    // whole time count as 0 and does not roll over into the next day.
    const bool validTime = time.hour < 24 && time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
    if (!validTime)
        return 0;
    // 01:02:03.004 becomes 3723 s, then 3,723,004 ms.
    const std::int64_t milliseconds = ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.milliseconds;
    return ticksOf(date, milliseconds);
}

std::int64_t LocalTicks::of(const QDateTime& localTime)
{
    return ticksOf(localTime.date(), localTime.time().msecsSinceStartOfDay());
}

std::int64_t LocalTicks::last()
{
    // One tick before midnight of the following New Year's Day, so the whole last day belongs to
    // the range.
    static const std::int64_t ticks = (QDate(kLastYear + 1, 1, 1).toJulianDay() - firstDay()) * kPerDay - 1;
    return ticks;
}

shared::SystemTime LocalTicks::toSystemTime(std::int64_t ticks)
{
    const std::int64_t held = std::clamp<std::int64_t>(ticks, 0, last());
    const QDate date = QDate::fromJulianDay(firstDay() + held / kPerDay);
    // The remainder within the day, with anything below a millisecond dropped. A count of
    // 900,000,000,000 is one day (864,000,000,000) plus one hour, which gives 1601-01-02 01:00.
    const std::int64_t milliseconds = held % kPerDay / kPerMillisecond;
    // Qt numbers the weekdays from Monday = 1 to Sunday = 7; the modulo turns Sunday into 0 as
    // SYSTEMTIME counts it.
    return shared::SystemTime{
        static_cast<std::uint16_t>(date.year()),
        static_cast<std::uint16_t>(date.month()),
        static_cast<std::uint16_t>(date.dayOfWeek() % 7),
        static_cast<std::uint16_t>(date.day()),
        static_cast<std::uint16_t>(milliseconds / 3'600'000),
        static_cast<std::uint16_t>(milliseconds / 60'000 % 60),
        static_cast<std::uint16_t>(milliseconds / 1000 % 60),
        static_cast<std::uint16_t>(milliseconds % 1000),
    };
}

std::int64_t LocalTicks::plusWholeSeconds(std::int64_t ticks, double seconds)
{
    if (std::isnan(seconds))
        return ticks;
    const std::int64_t held = std::clamp<std::int64_t>(ticks, 0, last());
    // Beyond the whole range either way; also keeps the conversion below defined.
    const double span = static_cast<double>(last() / kPerSecond + 1);
    const auto whole = static_cast<std::int64_t>(std::trunc(std::clamp(seconds, -span, span)));
    // Both limits are compared in whole seconds before the multiplication, so the sum at the end
    // stays between 0 and last() and cannot overflow.
    if (whole > (last() - held) / kPerSecond)
        return last();
    if (whole < -(held / kPerSecond))
        return 0;
    return held + whole * kPerSecond;
}

}  // namespace bridge
