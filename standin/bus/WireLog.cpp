/*
 * Stamps each event with its simulated time and joins the kept lines into one text on request.
 */
#include "standin/bus/WireLog.h"

#include <cstdio>

namespace standin {

std::atomic<bool> WireLog::keepWhole_{false};

void WireLog::keepWhole(bool whole)
{
    keepWhole_.store(whole, std::memory_order_relaxed);
}

void WireLog::add(double simulatedMs, std::string event)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f ", simulatedMs);
    lines_.push_back(stamp + std::move(event));
    // The new line is already in, so the 2,001st drops the oldest and 2,000 remain.
    if (!keepWhole_.load(std::memory_order_relaxed) && lines_.size() > kRingLines)
        lines_.pop_front();
}

void WireLog::clear()
{
    lines_.clear();
}

std::string WireLog::text() const
{
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace standin
