/*
 * Keeps name-value pairs in a vector and finds them by linear, case-sensitive search. Because
 * write looks for the name before appending, names stay unique and keep the order in which they
 * were first written.
 */
#include "plotter/core/PropertyBag.h"

#include <algorithm>

namespace plotter {

void PropertyBag::write(const QString& name, const QVariant& value) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&name](const auto& entry) { return entry.first == name; });
    if (found != entries_.end()) {
        found->second = value;
    } else {
        entries_.emplace_back(name, value);
    }
}

std::optional<QVariant> PropertyBag::read(const QString& name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&name](const auto& entry) { return entry.first == name; });
    // An empty optional means the name was never written, which differs from a stored but invalid
    // QVariant.
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

QStringList PropertyBag::names() const {
    QStringList result;
    for (const auto& entry : entries_) {
        result.append(entry.first);
    }
    return result;
}

bool PropertyBag::isEmpty() const { return entries_.empty(); }

}  // namespace plotter
