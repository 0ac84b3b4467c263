#pragma once

#include "tools/zvhost/VerbTable.h"

#include <QtGlobal>

#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

namespace iozelvark {
class IOZelvark;
}

namespace zvhost {

// The options of the threshold verbs: "--module M", "--set SLOT,LEVEL,COUNT,MODE,ACTIVE"
// (any number, slots 0..5) and, where the verb takes it, "--seconds N".
struct ThresholdArguments {
    struct Setting {
        int slot = 0;
        int level = 0;
        int count = 0;
        int mode = 0;
        int active = 0;
    };

    // From the arguments after the serial number; none when one is malformed or not allowed.
    static std::optional<ThresholdArguments> parse(const VerbTable::Arguments& arguments, bool withSeconds);
    // The frame of a threshold verb: parses (or prints the usage), opens the instrument, runs
    // the verb's work and closes; answers the exit code.
    using Work = std::function<bool(iozelvark::IOZelvark& control, const ThresholdArguments& parsed)>;
    static int runVerb(const VerbTable::Arguments& arguments, bool withSeconds, const char* synopsis, std::ostream& out,
                       std::ostream& err, const Work& work);

    // Puts the settings into the control's table of the module.
    void apply(iozelvark::IOZelvark& control) const;

    qint16 moduleArgument() const { return static_cast<qint16>(module); }

    int module = 1;
    std::vector<Setting> settings;
    int seconds = 0;
};

}  // namespace zvhost
