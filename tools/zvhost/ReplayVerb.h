#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace iozelvark {
class IOZelvark;
}

namespace zvhost {

// "replay FILE.trc --start S --length L": the replay of a window of a recording. Prints "open R",
// each "plot-status S D" and "info-error E T", one "trace C N V" per page (channel, values,
// first value) and "closed"; succeeds when every page of the window arrived.
class ReplayVerb {
public:
    static constexpr const char* kSynopsis = "replay FILE.trc --start S --length L   pages of a recording's window";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);

private:
    // The pages the window gives, every channel counted.
    static long expectedPages(iozelvark::IOZelvark& control, double start, double length);
};

}  // namespace zvhost
