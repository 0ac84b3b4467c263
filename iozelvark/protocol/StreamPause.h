#pragma once

namespace iozelvark::protocol {

class Link;

// Brackets an exchange on a link that may be streaming. Pauses nest; only the outermost
// pause and resume touch the stream.
class StreamPause {
public:
    virtual ~StreamPause() = default;
    virtual int pauseStream(Link& link) = 0;
    virtual int resumeStream(Link& link) = 0;
};

}  // namespace iozelvark::protocol
