/*
 * Converts local date and time fields to tick counts and back through the shared file-time
 * calendar, and adds seconds without leaving the range. Unusable dates become 0 on the way in,
 * while counts outside the range are clamped on the way out, so neither direction reports an
 * error.
 */
#include "usbbridge/clock/LocalTicks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace bridge {

std::int64_t LocalTicks::of(const shared::SystemTime& time)
{
    return shared::isValidSystemTime(time) ? static_cast<std::int64_t>(shared::systemTimeToFileTime(time)) : 0;
}

std::int64_t LocalTicks::of(const QDateTime& localTime)
{
    const QDate date = localTime.date();
    if (!date.isValid() || !shared::isFileTimeDate(date.year(), date.month(), date.day()))
        return 0;
    return shared::fileTimeOf(date.year(), date.month(), date.day(), localTime.time().msecsSinceStartOfDay());
}

std::int64_t LocalTicks::last()
{
    return static_cast<std::int64_t>(shared::kLastFileTimeDateTick);
}

shared::SystemTime LocalTicks::toSystemTime(std::int64_t ticks)
{
    return shared::fileTimeToSystemTime(static_cast<std::uint64_t>(std::clamp<std::int64_t>(ticks, 0, last())));
}

std::int64_t LocalTicks::plusWholeSeconds(std::int64_t ticks, double seconds)
{
    if (std::isnan(seconds))
        return ticks;
    const std::int64_t held = std::clamp<std::int64_t>(ticks, 0, last());
    // Beyond the whole range either way; also keeps the conversion below defined.
    const double span = static_cast<double>(last() / kPerSecond + 1);
    const auto whole = static_cast<std::int64_t>(std::trunc(std::clamp(seconds, -span, span)));
    // Compared in whole seconds before multiplying, so the sum below cannot overflow. With 5 s
    // left before last(), adding 10 gives last().
    if (whole > (last() - held) / kPerSecond)
        return last();
    // From a count of 3.5 s, -4 is below -3 and gives 0, while -3.9 truncates to -3 and leaves 0.5
    // s.
    if (whole < -(held / kPerSecond))
        return 0;
    return held + whole * kPerSecond;
}

}  // namespace bridge
