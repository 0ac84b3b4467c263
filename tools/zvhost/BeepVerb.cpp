/*
 * Sends one beep request through a bridge session and prints what the bridge returned. The exit
 * code is 0 once the call is made, whatever that value is.
 */
#include "tools/zvhost/BeepVerb.h"

#include "tools/zvhost/BridgeSession.h"

#include <ostream>

namespace zvhost {

int BeepVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 1) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err);
    if (!session)
        return 1;
    // The bridge gets the padded serial, while the output repeats the argument as typed.
    const std::string serial = BridgeSession::listSerial(arguments.front());
    out << "beep " << arguments.front() << " " << session->exports().zelvarkBeep(serial.c_str()) << "\n";
    return 0;
}

}  // namespace zvhost
