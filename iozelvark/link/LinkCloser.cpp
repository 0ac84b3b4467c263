/*
 * Takes the link down step by step, from the recording to the linked flags, and also works without
 * an open handle.
 */
#include "iozelvark/link/LinkCloser.h"

#include "iozelvark/control/EngineState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/stream/StreamHooks.h"
#include "platform/d2xx/D2xxLibrary.h"

namespace iozelvark {

LinkCloser::LinkCloser(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state,
                       StreamHooks& hooks)
    : library_(library), link_(link), state_(state), hooks_(hooks)
{
}

int LinkCloser::close()
{
    state_.savingOnFile = false;
    hooks_.closeTRCFile();
    if (link_.hasHandle()) {
        // Draining needs the handle still open. Clearing it after the close keeps a second call
        // from closing it again.
        link_.drainInput();
        library_.close(link_.handle());
        link_.setHandle(nullptr);
    }
    state_.linked = false;
    link_.setLinked(false);
    return state_.indexUSB.exchange(-1);
}

}  // namespace iozelvark
