/*
 * Holds the armed faults in a map keyed by fault, where presence means armed and the value is only
 * a payload, so a value of 0 still counts.
 */
#include "standin/instrument/InstrumentFaults.h"

namespace standin {

void InstrumentFaults::arm(Fault fault, int value, bool persistent)
{
    // Arming a fault again replaces both its value and its persistence.
    armed_[fault] = Armed{value, persistent};
}

void InstrumentFaults::clear()
{
    armed_.clear();
}

std::optional<int> InstrumentFaults::take(Fault fault)
{
    const auto found = armed_.find(fault);
    if (found == armed_.end())
        return std::nullopt;
    // Copied first, because the erase invalidates the iterator.
    const int value = found->second.value;
    if (!found->second.persistent)
        armed_.erase(found);
    return value;
}

std::optional<int> InstrumentFaults::value(Fault fault) const
{
    const auto found = armed_.find(fault);
    return found == armed_.end() ? std::nullopt : std::optional<int>(found->second.value);
}

bool InstrumentFaults::armed(Fault fault) const
{
    return armed_.contains(fault);
}

}  // namespace standin
