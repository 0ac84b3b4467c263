#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>

namespace zvhost {

// "download SERIAL --dir D [--partition P]": opens the instrument with D as its root folder
// and copies recording partition P (1 unless given) into a new trace file; prints each
// import-status and info-error as it comes, then the file and its size.
class DownloadVerb {
public:
    static constexpr const char* kSynopsis =
        "download SERIAL --dir D [--partition P]   copy a recording partition into a trace file under D";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
