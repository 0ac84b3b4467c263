#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "alarmtxt FILE.zvk": the bridge's text export of an alarm file, as the program's toolbar
// runs it; prints the result and, when it is 0, the text file written beside the alarm file.
class AlarmTextVerb {
public:
    static constexpr const char* kSynopsis =
        "alarmtxt FILE.zvk   export an alarm file as text; prints result R, then text FILE.zvk.txt";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
