#pragma once

#include "iozelvark/protocol/StreamPause.h"

namespace iozelvark::protocol {

// The bracket of a link that is not streaming: it keeps the nesting count and empties
// the input so the exchange starts and ends clean.
class IdleStreamPause final : public StreamPause {
public:
    int pauseStream(Link& link) override;
    int resumeStream(Link& link) override;
    int nesting() const { return nesting_; }

private:
    int nesting_ = 0;
};

}  // namespace iozelvark::protocol
