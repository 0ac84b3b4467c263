#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "beep SERIAL": enumerates through the bridge and makes that instrument beep.
class BeepVerb {
public:
    static constexpr const char* kSynopsis = "beep SERIAL   make the listed instrument beep; prints beep SERIAL RESULT";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
