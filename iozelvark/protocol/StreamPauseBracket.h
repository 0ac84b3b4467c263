#pragma once

#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"

namespace iozelvark::protocol {

// Pauses the link's stream for its lifetime, so that every exit of an exchange resumes it.
class StreamPauseBracket {
public:
    explicit StreamPauseBracket(Link& link) : link_(link) { link_.streamPause().pauseStream(link_); }
    ~StreamPauseBracket() { link_.streamPause().resumeStream(link_); }
    StreamPauseBracket(const StreamPauseBracket&) = delete;
    StreamPauseBracket& operator=(const StreamPauseBracket&) = delete;

private:
    Link& link_;
};

}  // namespace iozelvark::protocol
