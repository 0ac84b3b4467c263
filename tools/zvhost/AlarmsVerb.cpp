/*
 * Runs a live alarm session on one instrument. ThresholdArguments::runVerb hands the control and
 * the parsed arguments to a lambda, which applies thresholds, connects the alarm printer and then
 * streams. The printer is connected before the stream starts, and it runs from the event loop that
 * streamFor pumps. The verb's outcome is true only if the thresholds were read, the stream started
 * and the stop was confirmed.
 */
#include "tools/zvhost/AlarmsVerb.h"

#include "tools/zvhost/Acquisition.h"
#include "tools/zvhost/ThresholdArguments.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"

#include <QElapsedTimer>

#include <chrono>
#include <ostream>

namespace zvhost {

namespace {

// Printed with all the digits a double needs to come back the same.
constexpr int kDigits = 17;

// Leaves the connection in place after returning, so out must stay alive for as long as control
// can emit alarms. The precision set on out stays in force too.
void printAlarms(iozelvark::IOZelvark& control, std::ostream& out)
{
    out.precision(kDigits);
    QObject::connect(&control, &iozelvark::IOZelvark::alarmReady, &control,
                     [&control, &out](qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total,
                                      double peak) {
                         out << "alarm " << index << " " << modulo << " " << channel << " " << start << " " << leng << " "
                             << total << " " << peak << "\n";
                         // Acknowledges the alarm only after its line has been printed.
                         control.endPlotAlarm();
                     });
}

bool streamFor(iozelvark::IOZelvark& control, int seconds, std::ostream& err)
{
    if (!Acquisition::start(control, err))
        return false;
    // Acquisition already runs at this point, so a failed stream has to stop it again before
    // giving up.
    if (control.startTransmission() != 0) {
        err << "zvhost: the stream did not start\n";
        Acquisition::stop(control);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, more than a 32-bit int
    // holds.
    const std::int64_t milliseconds = std::int64_t{seconds} * 1000;
    // The limit is one second longer than the run, so it is normally the timer that ends the wait.
    platform::pumpUntil([&timer, milliseconds] { return timer.hasExpired(milliseconds); }, std::chrono::seconds(seconds + 1));
    return Acquisition::stop(control);
}

}  // namespace

int AlarmsVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    return ThresholdArguments::runVerb(arguments, true, kSynopsis, out, err,
                                       [&out, &err](iozelvark::IOZelvark& control, const ThresholdArguments& parsed) {
                                           const qint16 module = parsed.moduleArgument();
                                           if (!parsed.settings.empty()) {
                                               parsed.apply(control);
                                               control.saveThreshold(module);
                                           }
                                           // Read after the save, and also when no slot was given.
                                           const bool read = control.readThreshold(module);
                                           out << "max-alarms " << control.maxAlarms() << "\n";
                                           printAlarms(control, out);
                                           // A failed read skips the streaming, yet the counter
                                           // line below is still printed.
                                           const bool streamed = read && streamFor(control, parsed.seconds, err);
                                           out << "counter " << control.currentSamples() << "\n";
                                           return streamed;
                                       });
}

}  // namespace zvhost
