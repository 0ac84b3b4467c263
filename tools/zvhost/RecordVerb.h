#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "record SERIAL --seconds N --dir D [--mode pc|device|sync] [--alarm-texts]": opens the
// instrument with D as its root folder, reads its thresholds, acquires, records for N seconds
// of its samples in the mode (default pc), stops and closes. Then it prints every trace file
// the recording wrote with the facts its header holds, every alarm file (".zvk") with its
// size, every alarm text file (".alm") with its lines, and "All alarms.alm" with its lines.
class RecordVerb {
public:
    static constexpr const char* kSynopsis =
        "record SERIAL --seconds N --dir D [--mode pc|device|sync] [--alarm-texts]   record into trace files under "
        "D, the instrument's memory, or both";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
