#include "iozelvark/naming/FileTime.h"

#include <cmath>

namespace iozelvark {

namespace {

// FILETIME values from 2^63 on name no time.
constexpr FileTime kLastTick = (FileTime{1} << 63) - 1;

}  // namespace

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
