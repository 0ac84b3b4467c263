#pragma once

#include "iozelvark/protocol/StreamPause.h"

namespace iozelvark {

class StreamReader;

// The pause bracket of a control's link: pauses nest by a counter; the first pause that finds
// the stream running holds it (20,3), and the resume that closes that pause lets it go on (20,4).
// Anything else only empties the input, but never while the stream runs: what waits there is
// the reader's, and emptying it would lose the instrument's frames without a count.
class TransmissionPause final : public protocol::StreamPause {
public:
    explicit TransmissionPause(StreamReader& reader);

    int pauseStream(protocol::Link& link) override;
    int resumeStream(protocol::Link& link) override;
    int nesting() const { return nesting_; }
    void resetNesting()
    {
        nesting_ = 0;
        holdingAt_ = 0;
    }

private:
    StreamReader& reader_;
    int nesting_ = 0;
    bool streamRuns() const;

    // The nesting of the pause that held the stream, 0 while none does.
    int holdingAt_ = 0;
};

}  // namespace iozelvark
