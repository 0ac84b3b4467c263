#pragma once

#include "shared/FileTimeCalendar.h"
#include "shared/SystemTime.h"

#include <chrono>
#include <cstdint>

class QDateTime;

namespace bridge {

// Local wall time as a count of 100-ns units since 1601-01-01 00:00, read from the date and
// time fields as they stand: no zone conversion, so a local start and the local now compare
// directly. Counts cover the years 1601 to 30827, the date range the rest of the code accepts.
class LocalTicks {
public:
    static constexpr std::int64_t kPerMillisecond = shared::kFileTimeTicksPerMillisecond;
    static constexpr std::int64_t kPerSecond = shared::kFileTimeTicksPerSecond;
    // A span of them.
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, kPerSecond>>;

    // An impossible date, or one outside the years 1601-30827, counts as 0, the earliest time.
    static std::int64_t of(const shared::SystemTime& time);
    static std::int64_t of(const QDateTime& localTime);
    // The date and time of a count held to the range, day of week filled.
    static shared::SystemTime toSystemTime(std::int64_t ticks);
    // The count plus the whole seconds of the argument (truncated toward zero), held to the
    // range; infinities reach its ends, NaN adds nothing.
    static std::int64_t plusWholeSeconds(std::int64_t ticks, double seconds);
    // 30827-12-31 23:59:59.999.
    static std::int64_t last();
};

}  // namespace bridge
