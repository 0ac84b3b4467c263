#pragma once

#include "shared/ClockCommitRule.h"

#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

namespace bridge {

class ClockTimerPort;
class DeviceLists;
class LogWriter;
class NodeTable;

// Sets the clocks of the idle instruments that device windows hold open: date and time of
// the coming whole second at once, through the link handles the controls wrote into the
// device list, and the commit when that second comes, then WEPM_CLOCK_SET (1, 0). Runs on
// the GUI thread; at most one setting is pending.
//
// A commit that comes outside the second it was staged for (a held-up process, the PC's clock
// set since) would set the clocks off by as much: a new second is staged instead and its commit
// timed again, and the log says so. After a few such commits in a row the clocks are left as
// they were.
class ClockSetter {
public:
    static constexpr int kMostNewSeconds = shared::ClockCommitRule::kMostNewSeconds;

    using Poster = std::function<void(std::uint32_t message, std::uint32_t wParam, std::int32_t lParam)>;

    struct Parts {
        const DeviceLists& lists;
        const NodeTable& nodes;
        ClockTimerPort& timers;
        Poster post;
        LogWriter& log;
    };

    ClockSetter(Parts parts, const platform::Clock& clock);
    ~ClockSetter();
    ClockSetter(const ClockSetter&) = delete;
    ClockSetter& operator=(const ClockSetter&) = delete;

    void setClock(const platform::Clock& clock);

    void setLocalTimeAll();
    void clockTimerProc();
    // Kills a pending setting: no commit follows.
    void cancel();
    bool pending() const;

    // One parameter write on the link handle of the list position: a BridgeResult, or the
    // D2XX status of an unknown handle.
    std::int32_t linkCommand(int position, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8) const;

private:
    void stageComingSecond();
    void stageAgainOrGiveUp(shared::ClockCommitRule::Moment moment, std::int64_t sinceStagedTicks);
    bool qualifies(int position) const;
    void sendToIdleInstruments(int id, int p1, int p2, int p3, int p4) const;

    Parts parts_;
    const platform::Clock* clock_;
    std::uint32_t timerId_ = 0;
    // The second staged, in local ticks, and how many commits outside it staged a new one.
    std::int64_t target_ = 0;
    int newSeconds_ = 0;
};

}  // namespace bridge
