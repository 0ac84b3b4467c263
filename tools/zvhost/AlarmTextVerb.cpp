/*
 * Runs the bridge's text export on one file and reports its result. The export is looked up by
 * name in the session, called with the path as typed, and any result other than 0 becomes exit
 * code 1.
 */
#include "tools/zvhost/AlarmTextVerb.h"

#include "tools/zvhost/BridgeSession.h"

#include <ostream>

namespace zvhost {

int AlarmTextVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 1) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    BridgeReceiver receiver(nullptr);
    // The export needs no instrument, so a machine without the driver runs it too.
    const auto session = BridgeSession::start(receiver, err, BridgeSession::Instruments::Optional);
    if (!session)
        return 1;
    // Looked up here because it is not among the exports a session checks for when it starts, so
    // it may be null.
    const auto exportText = session->entry<decltype(&::exportZVK2TXT)>("exportZVK2TXT");
    if (!exportText) {
        err << "zvhost: the bridge lacks exportZVK2TXT\n";
        return 1;
    }
    const std::string& path = arguments.front();
    const std::int32_t result = exportText(path.c_str());
    out << "result " << result << "\n";
    if (result != 0)
        return 1;
    out << "text " << path << ".txt\n";
    return 0;
}

}  // namespace zvhost
