/*
 * Stores a node's events as stamped text lines and joins them on request. It takes no lock; Node
 * calls it with its own mutex held.
 */
#include "standin/WireLog.h"

#include <cstdio>

namespace standin {

void WireLog::add(double simulatedMs, std::string event)
{
    char stamp[32];
    // 12.5 becomes "12.500 ".
    std::snprintf(stamp, sizeof stamp, "%.3f ", simulatedMs);
    lines_.push_back(stamp + std::move(event));
    if (lines_.size() > kMaxLines)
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
