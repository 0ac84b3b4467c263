#include "iozelvark/link/LinkCloser.h"

#include "iozelvark/control/EngineState.h"
#include "iozelvark/protocol/Link.h"
#include "platform/d2xx/D2xxLibrary.h"

namespace iozelvark {

LinkCloser::LinkCloser(const platform::d2xx::D2xxLibrary& library, protocol::Link& link, EngineState& state)
    : library_(library), link_(link), state_(state)
{
}

int LinkCloser::close()
{
    if (link_.hasHandle()) {
        link_.drainInput();
        library_.close(link_.handle());
        link_.setHandle(nullptr);
    }
    state_.linked = false;
    link_.setLinked(false);
    return state_.indexUSB.exchange(-1);
}

}  // namespace iozelvark
