#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "record SERIAL --seconds N --dir D": opens the instrument with D as its root folder,
// acquires, records on file for N seconds, stops and closes; then prints every trace file the
// recording wrote with the facts its header holds.
class RecordVerb {
public:
    static constexpr const char* kSynopsis =
        "record SERIAL --seconds N --dir D   record the live stream into trace files under D";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
