/*
 * Counts nested pauses and drains the input on both calls, returning kResultOk whatever the drain
 * returned.
 */
#include "iozelvark/protocol/IdleStreamPause.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"

namespace iozelvark::protocol {

int IdleStreamPause::pauseStream(Link& link)
{
    ++nesting_;
    link.drainInput();
    return kResultOk;
}

int IdleStreamPause::resumeStream(Link& link)
{
    --nesting_;
    link.drainInput();
    return kResultOk;
}

}  // namespace iozelvark::protocol
