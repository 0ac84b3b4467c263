#pragma once

#include "tools/zvhost/VerbTable.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace zvhost {

// "schedule SERIAL --in S --duration D --flags HEX [--repeat R] [--hold] --seconds N":
// registers one planned recording with the bridge's scheduler and prints each step it posts
// for N seconds. The steps are not carried out.
class ScheduleVerb {
public:
    static constexpr const char* kSynopsis =
        "schedule SERIAL --in S --duration D --flags HEX [--repeat R] [--hold] --seconds N   "
        "plan a recording S seconds ahead and print the scheduler's steps for N seconds";

    struct Options {
        std::string serial;
        double startIn = 0;
        double duration = 0;
        std::uint32_t flags = 0;
        double repeat = 0;
        bool hold = false;
        double seconds = 0;
    };

    // Nothing when the arguments are wrong; error then says why when a number is out of range.
    static std::optional<Options> parse(const VerbTable::Arguments& arguments, std::string& error);
    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
