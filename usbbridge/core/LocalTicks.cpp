#include "usbbridge/core/LocalTicks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace bridge {

namespace {

constexpr std::int64_t kPerDay = 86'400 * LocalTicks::kPerSecond;

std::int64_t ticksOf(const QDate& date, std::int64_t millisecondsOfDay)
{
    return date.toJulianDay() * kPerDay + millisecondsOfDay * LocalTicks::kPerMillisecond;
}

}  // namespace

std::int64_t LocalTicks::of(const shared::SystemTime& time)
{
    const QDate date(time.year, time.month, time.day);
    const bool validTime = time.hour < 24 && time.minute < 60 && time.second < 60 && time.milliseconds < 1000;
    if (!date.isValid() || !validTime)
        return 0;
    const std::int64_t milliseconds = ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.milliseconds;
    return ticksOf(date, milliseconds);
}

std::int64_t LocalTicks::of(const QDateTime& localTime)
{
    return ticksOf(localTime.date(), localTime.time().msecsSinceStartOfDay());
}

shared::SystemTime LocalTicks::toSystemTime(std::int64_t ticks)
{
    const QDate date = QDate::fromJulianDay(ticks / kPerDay);
    const std::int64_t milliseconds = ticks % kPerDay / kPerMillisecond;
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

}  // namespace bridge
