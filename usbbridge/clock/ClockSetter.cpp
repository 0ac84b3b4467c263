/*
 * Works in two phases: the date and time of a coming whole second go out to the qualifying
 * instruments, and a timer armed for that second sends the commit. target_ carries the staged
 * second from one phase to the other, and timerId_ is nonzero while a commit is awaited. When the
 * timer runs, the clock is read again and the moment judged; a miss leads to a new staging or,
 * once newSeconds_ reaches its limit, to giving up. Both a commit and giving up end in the same
 * posted message.
 */
#include "usbbridge/clock/ClockSetter.h"

#include "platform/d2xx/D2xxLibrary.h"
#include "platform/time/Clock.h"
#include "shared/BridgeMessages.h"
#include "shared/ClockCommitRule.h"
#include "shared/DeviceCommand.h"
#include "shared/WireRecords.h"
#include "usbbridge/clock/ClockTimerPort.h"
#include "usbbridge/clock/LocalTicks.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/link/BridgeResult.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/NodeTable.h"

#include <cmath>

namespace bridge {

namespace {

using platform::d2xx::FT_INVALID_HANDLE;

constexpr int kDateParameter = 13;
constexpr int kTimeParameter = 14;
constexpr int kCommitParameter = 15;
constexpr std::uint32_t kIdleState = 2;

using Rule = shared::ClockCommitRule;

}  // namespace

ClockSetter::ClockSetter(Parts parts, const platform::Clock& clock) : parts_(std::move(parts)), clock_(&clock) {}

ClockSetter::~ClockSetter()
{
    // The timer's callback captures this, so it must not outlive the object.
    cancel();
}

void ClockSetter::setClock(const platform::Clock& clock)
{
    // Only the address is kept, so the clock must outlive its use here. A setting already pending
    // is judged by the new clock.
    clock_ = &clock;
}

bool ClockSetter::pending() const
{
    return timerId_ != 0;
}

void ClockSetter::cancel()
{
    // The exchange clears timerId_ before kill runs, so pending() is already false by then and a
    // repeated cancel does nothing.
    if (timerId_ != 0)
        parts_.timers.kill(std::exchange(timerId_, 0));
}

void ClockSetter::setLocalTimeAll()
{
    cancel();
    // The allowance of new seconds belongs to one request, so it restarts here and not in
    // stageComingSecond, which the retries also use.
    newSeconds_ = 0;
    stageComingSecond();
}

void ClockSetter::stageComingSecond()
{
    const std::int64_t now = LocalTicks::of(clock_->localNow());
    const std::int64_t oneAhead = now + LocalTicks::kPerSecond;
    // Rounds up to a whole second that lies more than one and at most two seconds ahead, leaving
    // time to send the values. At 10:00:00.300, oneAhead is 10:00:01.300 and the target
    // 10:00:02.000; at exactly 10:00:00.000 the target is also 10:00:02.000.
    target_ = oneAhead + (LocalTicks::kPerSecond - oneAhead % LocalTicks::kPerSecond);
    // Armed before the values are sent, so the time spent on device writes comes out of the delay
    // and does not push the commit back.
    timerId_ = parts_.timers.arm(std::chrono::milliseconds((target_ - now) / LocalTicks::kPerMillisecond),
                                 [this] { clockTimerProc(); });
    const shared::SystemTime at = LocalTicks::toSystemTime(target_);
    // The year goes out as two digits: 2031 is sent as 31.
    sendToIdleInstruments(kDateParameter, at.day, at.month, at.year % 100, 0);
    sendToIdleInstruments(kTimeParameter, at.second, at.minute, at.hour, 0);
}

void ClockSetter::clockTimerProc()
{
    const std::int64_t sinceStaged = LocalTicks::of(clock_->localNow()) - target_;
    if (const Rule::Moment moment = Rule::judge(LocalTicks::Duration(sinceStaged)); moment != Rule::Moment::InItsSecond) {
        stageAgainOrGiveUp(moment, sinceStaged);
        return;
    }
    // The commit goes first because it is the time-critical step. The device list is read again
    // for it, so it reaches the instruments that qualify now, not a set remembered from staging.
    sendToIdleInstruments(kCommitParameter, 0, 0, 0, 0);
    parts_.post(shared::WEPM_CLOCK_SET, 1, 0);
    cancel();
}

// Outside the second it was staged for, a commit would set clocks that are off by as much.
void ClockSetter::stageAgainOrGiveUp(shared::ClockCommitRule::Moment moment, std::int64_t sinceStagedTicks)
{
    cancel();
    // target_ still holds the missed second here; stageComingSecond overwrites it, so the log line
    // must be written before that call.
    const shared::SystemTime missed = LocalTicks::toSystemTime(target_);
    const double seconds = std::abs(static_cast<double>(sinceStagedTicks)) / LocalTicks::kPerSecond;
    parts_.log.writeFormatted("Clock: the commit for %02d:%02d:%02d came %.1f s %s", missed.hour, missed.minute,
                              missed.second, seconds, moment == Rule::Moment::Late ? "late" : "early");
    if (newSeconds_ < kMostNewSeconds) {
        ++newSeconds_;
        stageComingSecond();
        const shared::SystemTime next = LocalTicks::toSystemTime(target_);
        parts_.log.writeFormatted("Clock: %02d:%02d:%02d sent instead, to commit when it begins", next.hour, next.minute,
                                  next.second);
        return;
    }
    // One more than the limit, because the first staging is not counted in newSeconds_.
    parts_.log.writeFormatted("Clock not set: %d commits in a row missed their second", kMostNewSeconds + 1);
    // The setting is over all the same: the program gives the clock tools back on it.
    parts_.post(shared::WEPM_CLOCK_SET, 1, 0);
}

bool ClockSetter::qualifies(int position) const
{
    const shared::DevicesInfoLink& list = parts_.lists.current();
    const auto i = static_cast<std::size_t>(position);
    // The order matters: the position is checked by listed before it is used as an index. A zero
    // link handle means there is nothing to send through.
    return DeviceLists::listed(list, position) && list.linkHandle[i] != 0 && list.state[i] == kIdleState;
}

// Failures are not reported: an instrument that does not take its clock is left as it is.
void ClockSetter::sendToIdleInstruments(int id, int p1, int p2, int p3, int p4) const
{
    for (int position = 0; position < DeviceLists::kPositions; ++position) {
        if (qualifies(position))
            linkCommand(position, id, p1, p2, p3, p4, 0, 0, 0);
    }
}

// One exchange: an announcing command, the parameter packet, an applying command, then the read of
// the acknowledgement. In calls from sendToIdleInstruments, p1 is the parameter id and its values
// follow.
std::int32_t ClockSetter::linkCommand(int position, int p1, int p2, int p3, int p4, int p5, int p6, int p7,
                                      int p8) const
{
    if (position < 0 || position >= DeviceLists::kPositions)
        return result::kNoHandle;
    const std::uint32_t number = parts_.lists.current().linkHandle[static_cast<std::size_t>(position)];
    if (number == 0)
        return result::kNoHandle;
    const platform::d2xx::D2xxLibrary* const library = parts_.nodes.library();
    // A number the handle table does not know is never turned into a pointer.
    const FT_HANDLE handle = platform::d2xx::HandleMap::handleOf(number);
    if (!library || !handle)
        return FT_INVALID_HANDLE;

    DWORD written = 0;
    shared::DeviceCommand announce = shared::makeCommand(24, 1);
    library->write(handle, announce.bytes.data(), static_cast<DWORD>(announce.bytes.size()), &written);
    shared::ParameterPacket packet = shared::makeParameterPacket(p1, p2, p3, p4, p5, p6, p7, p8);
    library->write(handle, &packet, sizeof packet, &written);
    shared::DeviceCommand apply = shared::makeCommand(23, 1);
    library->write(handle, apply.bytes.data(), static_cast<DWORD>(apply.bytes.size()), &written);

    // The acknowledgement alone decides the result. received starts at 0, so a read that delivers
    // nothing counts as short, and framed() is consulted only on a complete record.
    shared::ParameterAck ack{};
    DWORD received = 0;
    library->read(handle, &ack, sizeof ack, &received);
    if (received < sizeof ack)
        return result::kShort;
    return ack.framed() ? result::kOk : result::kBadReply;
}

}  // namespace bridge
