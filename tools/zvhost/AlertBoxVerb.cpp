/*
 * Asks the bridge for a port number and translates it into a device path. The exit code is 0 once
 * the export has been called, whatever its result, so a caller has to look at the printed result
 * and port lines.
 */
#include "tools/zvhost/AlertBoxVerb.h"

#include "platform/serial/SerialPorts.h"
#include "tools/zvhost/BridgeSession.h"

#include <ostream>

namespace zvhost {

int AlertBoxVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.empty()) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err, BridgeSession::Instruments::Optional);
    if (!session)
        return 1;
    const auto getAlertBoxCOMFn = session->entry<decltype(&::getAlertBoxCOM)>("getAlertBoxCOM");
    if (!getAlertBoxCOMFn) {
        err << "zvhost: the bridge lacks getAlertBoxCOM\n";
        return 1;
    }
    std::int32_t port = 0;
    out << "result " << getAlertBoxCOMFn(&port) << "\n";
    out << "port " << port << "\n";
    // A path is printed only for a number above kNoPort, so the path line is missing when no port
    // was found.
    if (port > platform::SerialPorts::kNoPort)
        out << "path " << platform::SerialPorts::process().pathOf(port) << "\n";
    return 0;
}

}  // namespace zvhost
