/*
 * Keeps a control's events in a map by DISPID, with a second index from the case-folded name to
 * the DISPID. add() fills both together, so a name found by idOf() leads to an entry that info()
 * has.
 */
#include "iozelvark/EventTable.h"

#include <stdexcept>
#include <utility>

namespace iozelvark {

using platform::dispatch::DispatchError;
using platform::dispatch::DispId;

EventTable::EventTable(const QString& source) : source_(source) {}

EventTable& EventTable::add(EventInfo event)
{
    const QString folded = event.name.toCaseFolded();
    // Both keys are checked before either container changes, so a refused event leaves the table
    // as it was. "Log" and "log" count as the same name.
    if (byId_.contains(event.id) || idByFoldedName_.contains(folded))
        throw std::invalid_argument("event listed twice: " + event.name.toStdString());
    idByFoldedName_.insert(folded, event.id);
    // Copied out first because the event is moved from in the next call.
    const DispId id = event.id;
    byId_.emplace(id, std::move(event));
    return *this;
}

const EventInfo& EventTable::info(DispId id) const
{
    const auto found = byId_.find(id);
    if (found == byId_.end())
        throw DispatchError(platform::dispatch::kMemberNotFound, source_);
    return found->second;
}

DispId EventTable::idOf(const QString& name) const
{
    const auto found = idByFoldedName_.constFind(name.toCaseFolded());
    if (found == idByFoldedName_.constEnd())
        throw DispatchError(platform::dispatch::kUnknownName, source_);
    return *found;
}

std::vector<EventInfo> EventTable::events() const
{
    // The copies come in ascending DISPID order, the order of the map, not in the order of the
    // add() calls.
    std::vector<EventInfo> result;
    result.reserve(byId_.size());
    for (const auto& [id, event] : byId_)
        result.push_back(event);
    return result;
}

}  // namespace iozelvark
