#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "view SERIAL ...": a window with one plotter showing the instrument's live traces for N
// seconds or until it is closed, optionally saving PNG snapshots after given slots. Needs a
// QApplication.
class ViewVerb {
public:
    static constexpr const char* kSynopsis =
        "view SERIAL [--seconds N] [--page-seconds S] [--size WxH] [--snapshot K:FILE]...\n"
        "                             show the live traces in a plotter window";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
