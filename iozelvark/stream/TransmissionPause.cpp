/*
 * Counts nested pauses and turns them into at most one held stream at a time, which the reader
 * pauses and resumes.
 */
#include "iozelvark/stream/TransmissionPause.h"

#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"
#include "iozelvark/stream/StreamReader.h"

namespace iozelvark {

TransmissionPause::TransmissionPause(StreamReader& reader) : reader_(reader) {}

bool TransmissionPause::streamRuns() const
{
    return reader_.transmitting() && !reader_.paused();
}

int TransmissionPause::pauseStream(protocol::Link& link)
{
    ++nesting_;
    // A nested pause can be the one that holds, if the stream started inside the bracket.
    if (!holding_ && streamRuns()) {
        holding_ = true;
        return reader_.pause();
    }
    if (!streamRuns())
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
    // An inner resume also drains here, since the held stream is still paused.
    if (!streamRuns())
        link.drainInput();
    return protocol::kResultOk;
}

}  // namespace iozelvark
