/*
 * Keeps a settable calendar clock on top of the host's system clock. A date and a time are staged
 * apart, and a commit takes both and remembers the host instant it happened. Nothing ticks in
 * between: a reading adds the host seconds elapsed since that instant to the committed fields.
 */
#include "standin/instrument/InstrumentClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace standin {

namespace {

// The host's local time now, to the millisecond, as the wire log shows it.
std::string hostNow()
{
    // Seconds and milliseconds come from this one reading, so the fraction belongs to the second
    // printed.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(millis));
    return text;
}

std::array<int, 6> fieldsOf(const std::tm& time)
{
    return {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec};
}

}  // namespace

std::array<int, 6> InstrumentClock::now() const
{
    const std::time_t hostNowSeconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm fields{};
    if (!committedFields_) {
        localtime_r(&hostNowSeconds, &fields);
        return fieldsOf(fields);
    }
    const auto& c = *committedFields_;
    fields.tm_year = c[0] - 1900;
    fields.tm_mon = c[1] - 1;
    fields.tm_mday = c[2];
    fields.tm_hour = c[3];
    fields.tm_min = c[4];
    // The seconds may run far past 59 here and timegm carries them over: 23:59:50 read 15 s after
    // the commit gives 65, which becomes 00:00:05 of the next day.
    fields.tm_sec = c[5] + static_cast<int>(hostNowSeconds - std::chrono::system_clock::to_time_t(committedAt_));
    // Normalised as a calendar time of its own, without any time zone.
    const std::time_t moved = timegm(&fields);
    gmtime_r(&moved, &fields);
    return fieldsOf(fields);
}

void InstrumentClock::stageDate(int day, int month, int year)
{
    date_ = {day, month, year};
}

void InstrumentClock::stageTime(int hour, int minute, int second)
{
    time_ = {hour, minute, second};
}

std::string InstrumentClock::commit()
{
    // A commit leaves the staged values in place, so a later one may follow a new date alone and
    // reuse the earlier time.
    if (!date_ || !time_)
        return "clock commit without a staged date and time";
    char text[80];
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d", (*date_)[2] % 100, (*date_)[1], (*date_)[0],
                  (*time_)[0], (*time_)[1], (*time_)[2]);
    committed_ = text;
    // The remainder keeps the year within the century: 24 and 124 both give 2024.
    committedFields_ = {2000 + (*date_)[2] % 100, (*date_)[1], (*date_)[0], (*time_)[0], (*time_)[1], (*time_)[2]};
    committedAt_ = std::chrono::system_clock::now();
    return "clock set to " + committed_ + " at host " + hostNow();
}

}  // namespace standin
