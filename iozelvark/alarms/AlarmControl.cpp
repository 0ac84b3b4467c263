/*
 * Wires the alarm parts together around one shared set of tables and connects live detection to
 * the stream through hooks.
 */
#include "iozelvark/alarms/AlarmControl.h"

#include "iozelvark/stream/StreamHooks.h"

namespace iozelvark {

AlarmControl::AlarmControl(const Parts& parts)
    : members_(tables_, parts.state)
    , exchange_(parts.link, parts.state, tables_)
    , handOver_(parts.poster, parts.handshake, parts.state)
    , live_(tables_, parts.state, parts.channels, handOver_)
{
}

void AlarmControl::installHooks(StreamHooks& hooks)
{
    // The hooks capture this object, so it must outlive their use.
    hooks.detectAlarms = [this](StreamHooks::Block block) { return live_.detectAlarms(block); };
    hooks.prepareAlarms = [this] { live_.prepareAlarms(); };
}

}  // namespace iozelvark
