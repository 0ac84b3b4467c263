#pragma once

#include "tools/zvhost/VerbTable.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform::d2xx {
class D2xxLibrary;
}

namespace zvhost {

class WireLink;

// "info [serial]": lists the D2XX nodes, then finds the first instrument (or the one whose
// serial text is given) and prints who it is, one "key: value" fact a line.
class InfoVerb {
public:
    static constexpr const char* kSynopsis =
        "info [serial]   list the D2XX nodes and show the first instrument, or the one with this serial";

    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);

private:
    static int listNodes(const platform::d2xx::D2xxLibrary& library, std::ostream& out);
    static int describe(const WireLink& link, int node, const std::string& serial, std::ostream& out,
                        std::ostream& err);
    static std::string instrumentText(const std::vector<std::uint8_t>& reply);
    static bool validWordSum(const std::vector<std::uint8_t>& record);
    static std::uint16_t word(const std::vector<std::uint8_t>& record, std::size_t index);
};

}  // namespace zvhost
