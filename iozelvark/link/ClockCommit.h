#pragma once

#include "iozelvark/link/ClockSetter.h"
#include "shared/ClockCommitRule.h"

#include <functional>

namespace platform {
class Clock;
}

namespace iozelvark {

class EventPoster;
class InstrumentSettings;

// The commit of a staged clock setting, on the link thread. A commit that comes outside the second
// it was staged for would set the clock off by as much (a held-up process, a busy link, the PC's
// clock set since), so a new second is staged instead and its commit timed again; the log says
// so. After a few such commits in a row the clock is left as it was, and the log says that too.
class ClockCommit {
public:
    static constexpr int kMostNewSeconds = shared::ClockCommitRule::kMostNewSeconds;

    struct Parts {
        InstrumentSettings& settings;
        EventPoster& poster;
        const platform::Clock& clock;
        // Times the commit of a new second; called on the link thread.
        std::function<void(const ClockSetting&)> rearm;
    };

    explicit ClockCommit(Parts parts);

    void run(const ClockSetting& setting);

private:
    void stageAgain(const ClockSetting& setting, const QDateTime& now);
    void giveUp(const QDateTime& now);

    Parts parts_;
};

}  // namespace iozelvark
