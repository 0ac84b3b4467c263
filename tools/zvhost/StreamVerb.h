#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "stream SERIAL --seconds N": opens the instrument, acquires, takes every page the engine
// offers for N seconds as a host does (getSamples, then endPlotTraces), stops and closes;
// prints what arrived per channel and the instrument's sample counter.
class StreamVerb {
public:
    static constexpr const char* kSynopsis =
        "stream SERIAL --seconds N   acquire and take the live pages for N seconds";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
