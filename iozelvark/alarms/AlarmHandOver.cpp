#include "iozelvark/alarms/AlarmHandOver.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/Handshake.h"

namespace iozelvark {

AlarmHandOver::AlarmHandOver(EventPoster& poster, Handshake& handshake, const EngineState& state)
    : poster_(poster), handshake_(handshake), state_(state)
{
}

// The events go out past a member's hold: alarmReady cannot wait for the member to return,
// and what comes before it must reach the host before it.
void AlarmHandOver::beginHandOver()
{
    fileOpen_ = state_.savingOnFile && file_.open();
    if (state_.savingOnFile && !fileOpen_)
        poster_.postAll({EngineEvent::infoError(numberOf(DeviceErrorCode::FileNotCreated), 0)});
    texts_.begin();
}

void AlarmHandOver::handOver(const shared::AlarmEvent& alarm, std::int32_t sample)
{
    poster_.postAll({EngineEvent::statusChange(numberOf(LinkStatusCode::SampleCounter), sample)});
    if (fileOpen_)
        file_.append(alarm);
    texts_.write(alarm);
    handshake_.offerAlarm(AlarmReadyValues{alarm.index, alarm.module, alarm.channel, alarm.start, alarm.length, alarm.total,
                                           alarm.peak});
}

void AlarmHandOver::endHandOver()
{
    texts_.end();
    if (fileOpen_)
        file_.close();
    fileOpen_ = false;
}

}  // namespace iozelvark
