#pragma once

#include "tools/zvhost/VerbTable.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace zvhost {

// "testbench FILE.trc [--period S] [--seconds N] [--save]": links a test recording as slot 0,
// prints what the bridge reads of it, runs the test timer for N seconds printing every posted
// message with its time, then unlinks it and, with --save, writes the step table back.
class TestBenchVerb {
public:
    static constexpr const char* kSynopsis =
        "testbench FILE.trc [--period S] [--seconds N] [--save]   link a test recording and run the test timer";

    struct Options {
        std::string file;
        double period = 1;  // whole seconds; a fraction is dropped
        double seconds = 5;
        bool save = false;
    };

    // Nothing when the arguments are wrong; error then says why when a number is out of range.
    static std::optional<Options> parse(const VerbTable::Arguments& arguments, std::string& error);
    static int run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err);
};

}  // namespace zvhost
