#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "clock [SERIAL ...]": opens the instruments (default: every listed one) with engine controls
// as device windows do, hands their handles to the bridge and sets their clocks at once.
class ClockVerb {
public:
    static constexpr const char* kSynopsis =
        "clock [SERIAL ...]   open the instruments (default: all listed) and set their clocks through the bridge";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
