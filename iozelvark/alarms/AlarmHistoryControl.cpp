/*
 * Wires the history to the counters, texts and timer it shares; a timeout only queues a pass, and
 * reset kills the timer before clearing the counters.
 */
#include "iozelvark/alarms/AlarmHistoryControl.h"

namespace iozelvark {

AlarmHistoryControl::AlarmHistoryControl(const Parts& parts)
    : texts_(parts.state, parts.poster)
    , timer_([this, enqueue = parts.enqueue] { enqueue([this] { history_.processAlarmMinutes(); }); })
    , history_({parts.link, parts.state, parts.poster, parts.handshake, parts.tables, counters_, texts_, timer_})
{
}

void AlarmHistoryControl::reset()
{
    timer_.kill();
    counters_.reset();
}

}  // namespace iozelvark
