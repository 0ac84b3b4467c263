#pragma once

#include "iozelvark/protocol/StreamPause.h"

namespace iozelvark {

class StreamReader;

// The pause bracket of a control's link: pauses nest by a counter; the first pause that finds
// the stream running holds it (20,3), and the outermost resume lets it go on (20,4).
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
        holding_ = false;
    }

private:
    StreamReader& reader_;
    int nesting_ = 0;
    bool streamRuns() const;

    // A pause of the bracket held the stream, so the outermost resume lets it go.
    bool holding_ = false;
};

}  // namespace iozelvark
