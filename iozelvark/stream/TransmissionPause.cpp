#include "iozelvark/stream/TransmissionPause.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/stream/StreamReader.h"

namespace iozelvark {

TransmissionPause::TransmissionPause(StreamReader& reader) : reader_(reader) {}

int TransmissionPause::pauseStream(protocol::Link& link)
{
    ++nesting_;
    if (reader_.transmitting() && nesting_ == 1 && !reader_.paused()) {
        holding_ = true;
        return reader_.pause();
    }
    link.drainInput();
    return protocol::kResultOk;
}

// A resume without its pause ends no bracket: the stream it would empty is still the reader's.
int TransmissionPause::resumeStream(protocol::Link& link)
{
    if (nesting_ == 0)
        return protocol::kResultOk;
    --nesting_;
    if (holding_ && nesting_ == 0) {
        holding_ = false;
        return reader_.resume();
    }
    link.drainInput();
    return protocol::kResultOk;
}

}  // namespace iozelvark
