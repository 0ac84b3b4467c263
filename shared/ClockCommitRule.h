#pragma once

#include <chrono>

namespace shared {

// When the commit of a staged instrument clock second may go out: only while that second lasts
// by the PC's clock. Before it (the PC's clock was set back since the staging) the instrument
// would run ahead by the difference; after it (a held-up process, a busy link, the PC's clock set
// forward) it would run behind. Either way a new second is staged instead, a few times at most.
// The engine and the bridge set clocks alike by it.
struct ClockCommitRule {
    enum class Moment { Early, InItsSecond, Late };

    static constexpr int kMostNewSeconds = 3;

    // sinceStaged: the PC's clock at the commit less the second staged.
    static constexpr Moment judge(std::chrono::nanoseconds sinceStaged)
    {
        if (sinceStaged < std::chrono::nanoseconds::zero())
            return Moment::Early;
        return sinceStaged < std::chrono::seconds(1) ? Moment::InItsSecond : Moment::Late;
    }
};

}  // namespace shared
