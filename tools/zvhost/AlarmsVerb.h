#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "alarms SERIAL --seconds N [--module M] [--set SLOT,LEVEL,COUNT,MODE,ACTIVE]...": saves the
// given slots when there are any, reads the module's thresholds and masks, then acquires and
// streams for N seconds, printing and acknowledging every alarmReady as a host does.
class AlarmsVerb {
public:
    static constexpr const char* kSynopsis =
        "alarms SERIAL --seconds N [--module M] [--set SLOT,LEVEL,COUNT,MODE,ACTIVE]...   print the live alarms";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
