/*
 * Ends an acquisition in the shared state and then tells the host. The flags go down and the file
 * is closed through its hook before anything is posted, so a host that reads the state on these
 * events finds that acquisition ended. announce is static and touches no state, so it also serves
 * callers without a LinkLoss object.
 */
#include "iozelvark/control/LinkLoss.h"

#include "iozelvark/CodeSets.h"
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EngineState.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/stream/StreamHooks.h"

namespace iozelvark {

LinkLoss::LinkLoss(EngineState& state, EventPoster& poster, StreamHooks& hooks)
    : state_(state), poster_(poster), hooks_(hooks)
{
}

// The instrument may go on recording into its own memory, but nothing here follows it any more.
void LinkLoss::endAcquisition()
{
    state_.savingOnFile = false;
    hooks_.closeTRCFile();
    state_.savingOnZelvark = false;
    state_.transmittingToDisplay = false;
    state_.acquiring = false;
    state_.fileNames.forgetAlarmFiles();
    poster_.postLog(QStringLiteral("Link lost: acquisition ended"), 0);
    poster_.post(EngineEvent::statusChange(numberOf(LinkStatusCode::NoPagesToHost), 0));
    announce(poster_);
}

void LinkLoss::announce(EventPoster& poster)
{
    // The error goes out before the status change, and posting from one thread keeps that order.
    poster.post(EngineEvent::infoError(numberOf(DeviceErrorCode::LinkOff), 0));
    poster.post(EngineEvent::statusChange(numberOf(LinkStatusCode::AcquisitionStartFailed),
                                          numberOf(LinkErrorDetail::LinkLost)));
}

}  // namespace iozelvark
