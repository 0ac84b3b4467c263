#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>
#include <string>

namespace shared {
struct DevicesInfoLink;
}

namespace zvhost {

// "list [--log] [--nodes]": loads the bridge by name, starts it in the program's order and
// prints the device list of one enumeration, one fact a line.
class ListVerb {
public:
    static constexpr const char* kSynopsis =
        "list [--log] [--nodes]   enumerate the instruments through the bridge; --log prints its log, "
        "--nodes dumps every node";
    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);

private:
    static void printList(const shared::DevicesInfoLink& list, std::ostream& out);
};

}  // namespace zvhost
