/*
 * Saves a module's thresholds to the instrument and prints them as read back.
 * ThresholdArguments::runVerb does the parsing, opening and closing; the function passed to it
 * applies the settings, saves, reads and prints, in that order. Without any --set, the save still
 * runs on the table as the control holds it.
 */
#include "tools/zvhost/ThresholdsVerb.h"

#include "tools/zvhost/ThresholdArguments.h"

#include "iozelvark/IOZelvark.h"

#include <ostream>

namespace zvhost {

namespace {

// Must match the slot range that ThresholdArguments accepts, 0 to 5.
constexpr int kSlots = 6;

void printSlots(iozelvark::IOZelvark& control, qint16 module, std::ostream& out)
{
    for (qint16 slot = 0; slot < kSlots; ++slot) {
        out << "slot " << slot << " active " << (control.getAlarmActiveChannel(module, slot) ? 1 : 0) << " mode "
            << control.getAlarmMode(module, slot) << " count " << control.getAlarmCount(module, slot) << " level "
            << control.getAlarmLevel(module, slot) << "\n";
    }
    // The host counts modules from 0 here.
    const auto position = static_cast<qint16>(module > 0 ? module - 1 : 0);
    // Module 1 asks for position 0 and module 3 for position 2; module 0 also stays at 0.
    out << "mask " << control.getAlarmMask(position) << "\n" << "max-alarms " << control.maxAlarms() << "\n";
}

}  // namespace

int ThresholdsVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    return ThresholdArguments::runVerb(arguments, false, kSynopsis, out, err,
                                       [&out, &err](iozelvark::IOZelvark& control, const ThresholdArguments& parsed) {
                                           const qint16 module = parsed.moduleArgument();
                                           parsed.apply(control);
                                           control.saveThreshold(module);
                                           // Read before printing, so a failed read prints no
                                           // slots; the false turns into exit code 1 after the
                                           // control is closed.
                                           if (!control.readThreshold(module)) {
                                               err << "zvhost: the thresholds of module " << module
                                                   << " could not be read\n";
                                               return false;
                                           }
                                           printSlots(control, module, out);
                                           return true;
                                       });
}

}  // namespace zvhost
