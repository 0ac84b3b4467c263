#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "thresholds SERIAL [--module M] [--set SLOT,LEVEL,COUNT,MODE,ACTIVE]...": puts the given
// slots into the module's table, saves the table to the instrument and reads it back; prints
// each slot, the module's alarm mask and the control's maxAlarms.
class ThresholdsVerb {
public:
    static constexpr const char* kSynopsis =
        "thresholds SERIAL [--module M] [--set SLOT,LEVEL,COUNT,MODE,ACTIVE]...   save and read back the thresholds";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
