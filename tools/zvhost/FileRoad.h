#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace iozelvark {
class IOZelvark;
}

namespace zvhost {

// A control on a recording file, as the verbs that read recordings use it: "open R" first and
// "closed" last.
class FileRoad {
public:
    // "FILE [--start S] [--length L]": seconds from the start of the samples.
    struct Window {
        std::string path;
        std::optional<double> start;
        std::optional<double> length;
    };

    // Nothing for a malformed command line.
    static std::optional<Window> parse(const VerbTable::Arguments& arguments);
    // Opens the file by the file road of Open and prints "open R"; false unless R is 0.
    static bool open(iozelvark::IOZelvark& control, const std::string& path, std::ostream& out);
    // Closes the control and prints "closed" once it is ready to close; false when it never is.
    static bool close(iozelvark::IOZelvark& control, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
