#pragma once

#include "iozelvark/naming/FileTime.h"

#include <string>

namespace iozelvark {

// "hh:mm:ss.t", with "(Nd)" in front from one day on. The duration is rounded to tenths once,
// so 59.96 s reads "00:01:00.0". A negative duration reads as its size after a "-".
std::string formatDuration(double seconds);

// Texts of the time `seconds` after start, as the host's time axis shows them; empty (or -1)
// when there is no start time or the time is out of range.
// "hh:mm:ss.t", the tenths truncated from the milliseconds.
std::string getTimeFromStart(FileTime start, double seconds);
// "dd/mm/yyyy".
std::string getDateFromStart(FileTime start, double seconds);
// "dd/mm/yyyy hh:mm:ss.t", as the exports' headers date their first and last rows.
std::string getDateAndTimeFromStart(FileTime start, double seconds);
// 0 Sunday to 6 Saturday.
int getDayOfWeekFromStart(FileTime start, double seconds);

}  // namespace iozelvark
