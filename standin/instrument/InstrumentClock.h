#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace standin {

// The instrument's real-time clock as the host sets it: parameter 13 stages a date, 14 a
// time, and 15 makes the clock take both at once.
class InstrumentClock {
public:
    // Day, month and the year of the century.
    void stageDate(int day, int month, int year);
    void stageTime(int hour, int minute, int second);
    // The wire log line of the commit: what the clock took and the host time it arrived.
    std::string commit();
    // "20yy-mm-dd hh:mm:ss" of the last commit; empty before one.
    const std::string& committed() const { return committed_; }
    // Year, month, day, hour, minute and second of the clock now: the last commit moved on by
    // the host time since, or the host's local time before a commit.
    std::array<int, 6> now() const;

private:
    std::optional<std::array<int, 3>> date_;
    std::optional<std::array<int, 3>> time_;
    std::string committed_;
    std::optional<std::array<int, 6>> committedFields_;
    std::chrono::system_clock::time_point committedAt_;
};

}  // namespace standin
