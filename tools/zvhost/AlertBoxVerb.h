#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "alertbox": asks the bridge for the AlertBox's port and prints the result, the port number
// and, for a port, its device path.
class AlertBoxVerb {
public:
    static constexpr const char* kSynopsis =
        "alertbox   find the AlertBox port; prints result R, port N and path P";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
