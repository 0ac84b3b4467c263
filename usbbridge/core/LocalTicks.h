#pragma once

#include "shared/SystemTime.h"

#include <cstdint>

class QDateTime;

namespace bridge {

// Local wall time as a count of 100-ns units, read from the date and time fields as they
// stand: no zone conversion, so a local start and the local now compare directly.
class LocalTicks {
public:
    static constexpr std::int64_t kPerMillisecond = 10'000;
    static constexpr std::int64_t kPerSecond = 10'000'000;

    // An impossible date counts as 0, earlier than any real time.
    static std::int64_t of(const shared::SystemTime& time);
    static std::int64_t of(const QDateTime& localTime);
    // The date and time of a count, day of week filled.
    static shared::SystemTime toSystemTime(std::int64_t ticks);
};

}  // namespace bridge
