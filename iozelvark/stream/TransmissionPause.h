#pragma once

#include "iozelvark/protocol/StreamPause.h"

namespace iozelvark {

class StreamReader;

// The pause bracket of a control's link: pauses nest by a counter, and only the outermost
// pause and resume of a running stream hold it (20,3) and let it go on (20,4). Anything else
// only empties the input.
class TransmissionPause final : public protocol::StreamPause {
public:
    explicit TransmissionPause(StreamReader& reader);

    int pauseStream(protocol::Link& link) override;
    int resumeStream(protocol::Link& link) override;
    int nesting() const { return nesting_; }
    void resetNesting()
    {
        nesting_ = 0;
        holding_ = false;
    }

private:
    StreamReader& reader_;
    int nesting_ = 0;
    // The outermost pause held the stream, so the outermost resume lets it go.
    bool holding_ = false;
};

}  // namespace iozelvark
