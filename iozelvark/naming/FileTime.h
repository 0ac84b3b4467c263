#pragma once

#include "shared/FileTimeCalendar.h"
#include "shared/SystemTime.h"

#include <QDateTime>

#include <cstdint>

namespace iozelvark {

// A point in time as 100-ns ticks since 1601-01-01 00:00 of the same clock (the local one for
// every time the control keeps). Conversions use the proleptic Gregorian calendar and never
// convert between time zones.
using FileTime = std::uint64_t;

inline constexpr FileTime kTicksPerMillisecond = shared::kFileTimeTicksPerMillisecond;
inline constexpr FileTime kTicksPerSecond = shared::kFileTimeTicksPerSecond;

// The calendar conversions the engine, the bridge and the shell share.
using shared::fileTimeToSystemTime;
using shared::isValidSystemTime;
using shared::systemTimeToFileTime;

// The date and time fields of a local QDateTime (as platform::Clock::localNow() gives them),
// taken as they stand; the day of week filled.
shared::SystemTime systemTimeOf(const QDateTime& local);

// A start time whose high 32 bits are zero counts as no start time.
bool hasStartTime(FileTime start);

// Seconds from 1601 of start + relative seconds, in double precision; 0 with no start time.
double getAbsoluteTime(FileTime start, double relativeSeconds);

// absoluteSeconds - getAbsoluteTime(start, 0); 0 for a negative absolute time.
double getRelativeTime(FileTime start, double absoluteSeconds);

// The time `seconds` after start, to the tick. All zeros (year 0) with no start time, or when
// the time falls before 1601 or beyond the FILETIME range.
shared::SystemTime secondsToSystemTime(FileTime start, double seconds);

}  // namespace iozelvark
