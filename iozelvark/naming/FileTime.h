#pragma once

#include "shared/SystemTime.h"

#include <QDateTime>

#include <cstdint>

namespace iozelvark {

// A point in time as 100-ns ticks since 1601-01-01 00:00 of the same clock (the local one for
// every time the control keeps). Conversions use the proleptic Gregorian calendar and never
// convert between time zones.
using FileTime = std::uint64_t;

inline constexpr FileTime kTicksPerMillisecond = 10'000;
inline constexpr FileTime kTicksPerSecond = 10'000'000;

// True when every field lies in its range and the day exists in its month (years 1601-30827,
// the range of a FILETIME). The day of week is not checked.
bool isValidSystemTime(const shared::SystemTime& time);

// The ticks of a valid time; the day of week is ignored. Fields out of their ranges roll over
// arithmetically (a 31 February is 3 March) and a time before 1601 gives 0, so check untrusted
// records with isValidSystemTime first.
FileTime systemTimeToFileTime(const shared::SystemTime& time);

// Every field filled, the day of week included (0 Sunday).
shared::SystemTime fileTimeToSystemTime(FileTime ticks);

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
