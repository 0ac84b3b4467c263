/*
 * Keeps the verbs in the order they were added and hands a command line to the first whose name
 * matches.
 */
#include "tools/zvhost/VerbTable.h"

#include <algorithm>
#include <ostream>

namespace zvhost {

void VerbTable::add(std::string name, std::string synopsis, Verb verb)
{
    verbs_.push_back(Entry{std::move(name), std::move(synopsis), std::move(verb)});
}

int VerbTable::run(const Arguments& commandLine, std::ostream& out, std::ostream& err) const
{
    // front() needs a first element, so an empty command line goes straight to end().
    const auto entry = commandLine.empty()
        ? verbs_.end()
        : std::find_if(verbs_.begin(), verbs_.end(),
                       [&](const Entry& e) { return e.name == commandLine.front(); });
    if (entry == verbs_.end()) {
        printUsage(err);
        return kUsageError;
    }
    // The name is dropped: "view A1 --seconds 5" reaches the verb as "A1 --seconds 5".
    return entry->verb(Arguments(commandLine.begin() + 1, commandLine.end()), out, err);
}

void VerbTable::printUsage(std::ostream& err) const
{
    err << "usage: zvhost <verb> [arguments]\n";
    for (const Entry& entry : verbs_)
        err << "  " << entry.synopsis << "\n";
}

}  // namespace zvhost
