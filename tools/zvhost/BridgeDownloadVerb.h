#pragma once

#include "tools/zvhost/VerbTable.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace zvhost {

// "bridge-download SERIAL --partition P --dir D": the bridge's download of one recording
// partition into a trace file under D. Opens the instrument, marks it for download in the list
// record handed back to the bridge, starts the download and prints each message until the
// worker ends, then the file it made; closes the instrument at the end.
class BridgeDownloadVerb {
public:
    static constexpr const char* kSynopsis =
        "bridge-download SERIAL --partition P --dir D   copy a partition through the bridge; prints download KIND "
        "VALUE, status CODE, file PATH";

    struct Options {
        std::string serial;
        std::int16_t partition = 0;
        std::string folder;
    };

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
    static std::optional<Options> parse(const VerbTable::Arguments& arguments);
};

}  // namespace zvhost
