/*
 * Turns seconds into display texts in two ways. Durations are split arithmetically into days,
 * hours, minutes, seconds and tenths, while points in time go through secondsToSystemTime and are
 * formatted from its calendar fields. A zero year from that call marks failure, which becomes an
 * empty text or -1.
 */
#include "iozelvark/naming/TimeTexts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace iozelvark {

namespace {

// Beyond this a duration is no longer counted to the tenth (about 3 million years).
constexpr double kLongestDuration = 1e14;

// A zero year is how secondsToSystemTime says "no start time" or "out of range".
bool names(const shared::SystemTime& time)
{
    return time.year != 0;
}

}  // namespace

std::string formatDuration(double seconds)
{
    // llround has no defined result for NaN or infinity, so both read as zero.
    if (!std::isfinite(seconds))
        seconds = 0.0;
    const std::string sign = seconds < 0.0 ? "-" : "";
    // The fields are all cut from this one rounded integer, so a carry reaches each of them:
    // 90061.25 s gives 900613 tenths and reads "(1d)01:01:01.3". The cap keeps the product within
    // 64 bits.
    const auto tenths = static_cast<std::int64_t>(std::llround(std::fmin(std::fabs(seconds), kLongestDuration) * 10.0));
    const std::int64_t wholeSeconds = tenths / 10;
    const auto tenth = static_cast<int>(tenths % 10);
    const auto second = static_cast<int>(wholeSeconds % 60);
    const auto minute = static_cast<int>(wholeSeconds / 60 % 60);
    const auto hour = static_cast<int>(wholeSeconds / 3600 % 24);
    const std::int64_t days = wholeSeconds / 86'400;
    char text[64];
    if (days > 0)
        std::snprintf(text, sizeof text, "(%lldd)%02d:%02d:%02d.%d", static_cast<long long>(days), hour, minute,
                      second, tenth);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%d", hour, minute, second, tenth);
    return sign + text;
}

std::string getTimeFromStart(FileTime start, double seconds)
{
    const shared::SystemTime time = secondsToSystemTime(start, seconds);
    if (!names(time))
        return {};
    char text[32];
    // Integer division gives 0 to 9 here, so 999 ms shows as .9 and never carries into the
    // seconds.
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d.%.1d", time.hour, time.minute, time.second,
                  time.milliseconds / 100);
    return text;
}

std::string getDateFromStart(FileTime start, double seconds)
{
    const shared::SystemTime time = secondsToSystemTime(start, seconds);
    if (!names(time))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.2d/%.2d/%.4d", time.day, time.month, time.year);
    return text;
}

std::string getDateAndTimeFromStart(FileTime start, double seconds)
{
    return getDateFromStart(start, seconds) + ' ' + getTimeFromStart(start, seconds);
}

int getDayOfWeekFromStart(FileTime start, double seconds)
{
    const shared::SystemTime time = secondsToSystemTime(start, seconds);
    // -1 stays distinct from 0, which is Sunday.
    if (!names(time) || time.dayOfWeek > 6)
        return -1;
    return time.dayOfWeek;
}

}  // namespace iozelvark
