#pragma once

#include <QDateTime>

#include <chrono>

namespace shelltest {

// The manual clock's system time for a local date and time.
inline std::chrono::system_clock::time_point localTime(QDate date, QTime time)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(QDateTime(date, time).toMSecsSinceEpoch()));
}

// 05/03/2014 14:02:09 local time.
inline std::chrono::system_clock::time_point fixedNow()
{
    return localTime(QDate(2014, 3, 5), QTime(14, 2, 9));
}

}  // namespace shelltest
