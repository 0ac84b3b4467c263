/*
 * Drives a ClockSetter against simulated instruments and checks the frames they receive, the
 * notification posted at the end and the log. setLocalTimeAll writes the date and time of a coming
 * whole second to idle instruments held open, then arms a timer; the timer's procedure sends the
 * commit if the clock reads that second, and otherwise stages a new one. ClockSetterTest moves a
 * manual clock and a fake timer by hand, so a test has to advance the clock before it fires the
 * timer. BridgeClockHoldUpTest swaps in the machine's clock and real timers and blocks the thread
 * instead.
 */
#include "platform/d2xx/D2xxLibrary.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "platform/time/SystemClock.h"
#include "shared/BridgeMessages.h"
#include "standin/exports/SimControl.h"
#include "tests/bridge/BridgeFixture.h"
#include "usbbridge/clock/ClockSetter.h"
#include "usbbridge/clock/ClockTimerPort.h"
#include "usbbridge/clock/ClockTimers.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/NodeTable.h"

#include <QDateTime>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::d2xx::HandleMap;
using shared::DevicesInfoLink;
using zvtest::MessageSink;
using Frames = std::vector<std::string>;

// The clock timer in virtual time: the test fires it.
class FakeClockTimer final : public bridge::ClockTimerPort {
public:
    std::uint32_t arm(std::chrono::milliseconds delay, std::function<void()> procedure) override
    {
        delay_ = delay;
        procedure_ = std::move(procedure);
        // Ids count up from 1, so a test can name the timer it expects to be killed: the first one
        // armed is 1.
        return ++lastId_;
    }
    void kill(std::uint32_t id) override
    {
        // The kill of an older id is recorded but leaves the newer timer armed; the delay is
        // cleared when the id is the one given last.
        killed.push_back(id);
        if (id == lastId_)
            delay_.reset();
    }
    // Firing does not clear this: the last delay stays readable until that timer is killed or
    // another is armed.
    std::optional<std::chrono::milliseconds> armed() const { return delay_; }
    void fire() const { procedure_(); }

    std::vector<std::uint32_t> killed;

private:
    std::optional<std::chrono::milliseconds> delay_;
    std::function<void()> procedure_;
    std::uint32_t lastId_ = 0;
};

// Takes the fields as local wall-clock time, because the packets carry local time; the expected
// bytes then do not depend on the time zone of the machine that runs the test.
std::chrono::system_clock::time_point systemAt(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

// The wire log shows one parameter write as three entries, the packet between two control frames.
// Tests rely on that size: a staged date and time make 6 entries, and with the commit 9.
Frames parameterWrite(const std::string& packet)
{
    return {"24,1", "packet " + packet, "23,1"};
}

Frames concat(std::initializer_list<Frames> parts)
{
    Frames all;
    for (const Frames& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Four listed positions, the first three with nodes that the test holds open as device
// windows would: two idle, one recording (state 5), and an idle one without a link handle.
class ClockSetterTest : public zvtest::BridgeFixture {
protected:
    void SetUp() override
    {
        zvtest::BridgeFixture::SetUp();
        configureBus("nodes = 4");
        nodes_.setLibrary(&d2xx());
        DevicesInfoLink& list = lists_.current();
        // Position 2 is held open but recording, and position 3 is idle but gets no handle below,
        // so each fails one of the two conditions for being set. Positions 0 and 1 meet both.
        const std::uint32_t states[] = {2, 2, 5, 2};
        for (int i = 0; i < 4; ++i) {
            const auto p = static_cast<std::size_t>(i);
            list.flags[p] = DevicesInfoLink::kFlagOpen;
            list.state[p] = states[i];
            if (i < 3) {
                handles_.push_back(openNode(i));
                list.linkHandle[p] = HandleMap::idOf(handles_.back());
            }
        }
        // Cleared after the nodes are opened, so that received() shows what the setter sends and
        // nothing from the setup.
        for (int i = 0; i < 4; ++i)
            sim().clearWireLog(i);
        makeSetter(timer_, clock_);
    }

    void TearDown() override
    {
        // The setter goes first, while the handles it writes through are still open.
        setter_.reset();
        for (FT_HANDLE handle : handles_)
            d2xx().close(handle);
        zvtest::BridgeFixture::TearDown();
    }

    // Replaces the current setter, if there is one. The timer and the clock are parameters so that
    // a derived fixture can pass real ones, while lists, nodes, posts and log stay those of this
    // fixture.
    void makeSetter(bridge::ClockTimerPort& timers, const platform::Clock& clock)
    {
        setter_ = std::make_unique<bridge::ClockSetter>(
            bridge::ClockSetter::Parts{lists_, nodes_, timers,
                                       [this](std::uint32_t m, std::uint32_t w, std::int32_t l) { posts_.push_back({m, w, l}); },
                                       bridge().log()},
            clock);
    }

    // As the platform's timer fires: once its delay has passed.
    void fireWhenDue()
    {
        // A failed assertion here ends this helper and not the calling test. The clock moves by
        // exactly the armed delay, because the setter compares it with the staged second: fired
        // without the advance, the commit would count as early.
        ASSERT_TRUE(timer_.armed());
        clock_.advance(*timer_.armed());
        timer_.fire();
    }

    bool logSays(const std::string& text)
    {
        // Taking the log messages removes them from the sink, so a second call sees just what was
        // logged since. The text is compared as a prefix, which lets a test leave out the end of a
        // line.
        const std::vector<std::string> texts = logTexts(sink().take(shared::WEPM_LOG));
        return std::ranges::any_of(texts, [&text](const std::string& t) { return t.starts_with(text); });
    }

    std::vector<MessageSink::Message> posts_;
    // At .400 past the second the next whole second is 600 ms away, too near to be used, so the
    // target is 10:15:32 and the delay 1600 ms. Many expected packets below rest on this start.
    platform::ManualClock clock_{systemAt(2013, 7, 31, 10, 15, 30, 400)};
    FakeClockTimer timer_;
    bridge::DeviceLists lists_;
    bridge::NodeTable nodes_;
    std::vector<FT_HANDLE> handles_;
    std::unique_ptr<bridge::ClockSetter> setter_;
};

TEST_F(ClockSetterTest, IdleHeldInstrumentsGetTheComingSecondAndItsCommit)
{
    setter_->setLocalTimeAll();
    // After 03 00 00 the date packet holds day 31 (1F), the byte 0D, year 13 (0D) and month 7. The
    // time packet holds second 32 (20), the byte 0E, hour 10 (0A) and minute 15 (0F). The commit
    // has 0F where these have 0D and 0E, with zeros around it.
    const Frames dateAndTime = concat({parameterWrite("0D 0A 03 00 00 1F 0D 0D 07 0D 0A"),
                                       parameterWrite("0D 0A 03 00 00 20 0E 0A 0F 0D 0A")});
    EXPECT_EQ(received(0), dateAndTime);
    EXPECT_EQ(received(1), dateAndTime);
    // From 30.400 to 32.000. The date and time are already out by now, but the notification waits
    // for the commit.
    EXPECT_EQ(timer_.armed(), 1600ms);
    EXPECT_TRUE(posts_.empty());

    clock_.advance(1600ms);
    timer_.fire();
    const Frames commit = parameterWrite("0D 0A 03 00 00 00 0F 00 00 0D 0A");
    EXPECT_EQ(received(0), concat({dateAndTime, commit}));
    EXPECT_EQ(received(1), concat({dateAndTime, commit}));
    EXPECT_TRUE(received(2).empty()) << "recording";
    EXPECT_TRUE(received(3).empty());
    EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
    EXPECT_FALSE(setter_->pending());
}

TEST_F(ClockSetterTest, TargetIsTheFirstWholeSecondMoreThanOneSecondAhead)
{
    struct Case {
        std::chrono::system_clock::time_point now;
        std::string datePacket;
        std::string timePacket;
        std::chrono::milliseconds delay;
    };
    // The first case crosses second, day and year at once: from 23:59:58.500 the target is
    // midnight, so the date packet must already say 1 January 2014. In the second, 10:15:31 is
    // exactly one second ahead, which is not enough, so the delay is the full 2000 ms. In the
    // third, 32.000 is 1001 ms ahead and just qualifies.
    const Case cases[] = {
        {systemAt(2013, 12, 31, 23, 59, 58, 500), "0D 0A 03 00 00 01 0D 0E 01 0D 0A", "0D 0A 03 00 00 00 0E 00 00 0D 0A",
         1500ms},
        {systemAt(2013, 7, 31, 10, 15, 30, 0), "0D 0A 03 00 00 1F 0D 0D 07 0D 0A", "0D 0A 03 00 00 20 0E 0A 0F 0D 0A",
         2000ms},
        {systemAt(2013, 7, 31, 10, 15, 30, 999), "0D 0A 03 00 00 1F 0D 0D 07 0D 0A", "0D 0A 03 00 00 20 0E 0A 0F 0D 0A",
         1001ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.datePacket + " / " + c.timePacket);
        sim().clearWireLog(0);
        clock_.setSystemNow(c.now);
        // The setting of the case before is still pending here, so this call also has to replace
        // it.
        setter_->setLocalTimeAll();
        EXPECT_EQ(received(0), concat({parameterWrite(c.datePacket), parameterWrite(c.timePacket)}));
        EXPECT_EQ(timer_.armed(), c.delay);
    }
}

TEST_F(ClockSetterTest, WithoutIdleHeldInstrumentsOnlyTheNotificationFollows)
{
    // No position is idle any more, so there is nothing to write, yet the caller still gets its
    // notification, and after the same delay as a real setting.
    for (auto& state : lists_.current().state)
        state = 3;
    setter_->setLocalTimeAll();
    ASSERT_TRUE(timer_.armed());
    EXPECT_GE(*timer_.armed(), 1000ms);
    EXPECT_LE(*timer_.armed(), 2000ms);
    fireWhenDue();
    for (int node = 0; node < 4; ++node)
        EXPECT_TRUE(received(node).empty()) << node;
    EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
}

TEST_F(ClockSetterTest, SecondCallReplacesThePendingSetting)
{
    setter_->setLocalTimeAll();
    clock_.advance(500ms);
    setter_->setLocalTimeAll();
    EXPECT_EQ(timer_.killed, (std::vector<std::uint32_t>{1})) << "the first timer is killed";
    // The clock now reads 30.900, and 32.000 is still more than a second ahead: the same target
    // second, with 1100 ms left of the way.
    EXPECT_EQ(timer_.armed(), 1100ms);
    setter_->cancel();
    EXPECT_FALSE(setter_->pending());
}

TEST_F(ClockSetterTest, LinkCommandResultsComeFromTheAcknowledgement)
{
    // The table uses two markers for the handle: 0 keeps the valid one, and 0xFFFFFFFF stands for
    // a null handle, since 0 is already taken.
    struct Case {
        const char* name;
        std::uint32_t linkHandle;  // 0: keep the one of position 0
        int fault;                 // 0: none
        std::int32_t result;
    };
    const Case cases[] = {
        {"acknowledged", 0, 0, 0},
        {"acknowledgement ends 55 AA", 0, ZV_FAULT_ACK_TAIL, 35},
        {"no handle", 0xFFFFFFFF, 0, 1},
        {"number the handle table never gave", 0x7FFFFF00, 0, 1},
    };
    const std::uint32_t held = lists_.current().linkHandle[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lists_.current().linkHandle[0] = c.linkHandle == 0xFFFFFFFF ? 0 : (c.linkHandle ? c.linkHandle : held);
        if (c.fault)
            sim().setFault(0, c.fault, 0, false);
        EXPECT_EQ(setter_->linkCommand(0, 13, 24, 12, 13, 0, 0, 0, 0), c.result);
    }
    // The last case left an unknown number in the list. Without the valid handle the command would
    // end with 1 before the shortened reply could play a part.
    lists_.current().linkHandle[0] = held;
    sim().cutReply(0, 23, 1, 4);
    EXPECT_EQ(setter_->linkCommand(0, 13, 24, 12, 13, 0, 0, 0, 0), 31) << "short acknowledgement";
}

TEST_F(ClockSetterTest, FailedAcknowledgementsStillEndWithTheNotification)
{
    sim().setFault(0, ZV_FAULT_ACK_TAIL, 0, true);
    sim().setFault(1, ZV_FAULT_ACK_TAIL, 0, true);
    setter_->setLocalTimeAll();
    fireWhenDue();
    // Date, time and commit at three entries each: a bad acknowledgement stops neither the
    // remaining writes nor the second instrument.
    EXPECT_EQ(received(1).size(), 9u) << "every write went out";
    EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
}

TEST_F(ClockSetterTest, LateCommitStagesANewSecondAndCommitsThatOne)
{
    setter_->setLocalTimeAll();
    // The clock reads 10:16:10.400, which is 38.4 s past the staged 10:15:32. The next target is
    // therefore 10:16:12, again 1600 ms away, and its packet has second 0C and minute 10 in hex.
    clock_.advance(40s);
    timer_.fire();

    const Frames dateAndTime = concat({parameterWrite("0D 0A 03 00 00 1F 0D 0D 07 0D 0A"),
                                       parameterWrite("0D 0A 03 00 00 20 0E 0A 0F 0D 0A")});
    const Frames again = concat({parameterWrite("0D 0A 03 00 00 1F 0D 0D 07 0D 0A"),
                                 parameterWrite("0D 0A 03 00 00 0C 0E 0A 10 0D 0A")});
    EXPECT_EQ(received(0), concat({dateAndTime, again})) << "10:16:12 instead of 10:15:32";
    EXPECT_EQ(timer_.armed(), 1600ms);
    EXPECT_TRUE(posts_.empty());
    EXPECT_TRUE(setter_->pending());
    EXPECT_TRUE(logSays("Clock: the commit for 10:15:32 came 38.4 s late"));

    clock_.advance(1600ms);
    timer_.fire();
    const Frames commit = parameterWrite("0D 0A 03 00 00 00 0F 00 00 0D 0A");
    EXPECT_EQ(received(1), concat({dateAndTime, again, commit}));
    EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
    EXPECT_FALSE(setter_->pending());
}

TEST_F(ClockSetterTest, CommitsLateTimeAfterTimeLeaveTheClocksAsTheyWere)
{
    setter_->setLocalTimeAll();
    // The bound is inclusive: the first kMostNewSeconds late commits each stage a new second, and
    // one more ends the setting. The assertion checks that no notification went out before that.
    for (int late = 0; late <= bridge::ClockSetter::kMostNewSeconds; ++late) {
        ASSERT_TRUE(posts_.empty()) << late;
        clock_.advance(40s);
        timer_.fire();
    }

    EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}})) << "the setting is over";
    EXPECT_FALSE(setter_->pending());
    // The first staging and kMostNewSeconds new ones write 6 entries each; the last late commit
    // writes nothing.
    EXPECT_EQ(received(0).size(), 6u * (bridge::ClockSetter::kMostNewSeconds + 1)) << "dates and times, no commit";
    EXPECT_TRUE(logSays("Clock not set: 4 commits in a row missed their second"));
}

// The timer runs on the machine's steady time; the PC's clock, which the commit is judged by, may
// be set meanwhile. Staged at 10:15:30.400 for 10:15:32, the timer fires 1.6 s later, when the
// PC's clock reads the staged second plus the offset.
TEST_F(ClockSetterTest, CommitGoesOutOnlyWithinItsSecondByThePCsClock)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds offset;
        // Empty: committed.
        std::string logLine;
        std::string timePacket;
    };
    // The commit goes out from offset 0 up to 999 ms, so the staged second counts with its start
    // and without its end. Otherwise the new target is counted from the shifted clock: half a
    // second back reads 10:15:31.500, which gives 10:15:33 (21 hex), and an hour back gives
    // 09:15:34.
    const Case cases[] = {
        {"clock set back an hour", -1h, "Clock: the commit for 10:15:32 came 3600.0 s early", "0D 0A 03 00 00 22 0E 09 0F 0D 0A"},
        {"clock set back half a second", -500ms, "Clock: the commit for 10:15:32 came 0.5 s early",
         "0D 0A 03 00 00 21 0E 0A 0F 0D 0A"},
        {"at the second's start", 0ms, "", ""},
        {"at the second's end", 999ms, "", ""},
        {"a second late", 1s, "Clock: the commit for 10:15:32 came 1.0 s late", "0D 0A 03 00 00 23 0E 0A 0F 0D 0A"},
        {"clock set forward an hour", 1h, "Clock: the commit for 10:15:32 came 3600.0 s late", "0D 0A 03 00 00 22 0E 0B 0F 0D 0A"},
    };
    const Frames commit = parameterWrite("0D 0A 03 00 00 00 0F 00 00 0D 0A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.setSystemNow(systemAt(2013, 7, 31, 10, 15, 30, 400));
        posts_.clear();
        setter_->setLocalTimeAll();
        // The staging and its log lines are dropped, so what follows shows the decision at the
        // commit alone.
        sim().clearWireLog(0);
        sink().take(shared::WEPM_LOG);

        clock_.setSystemNow(systemAt(2013, 7, 31, 10, 15, 32, 0) + c.offset);
        timer_.fire();

        if (c.logLine.empty()) {
            EXPECT_EQ(received(0), commit);
            EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
            continue;
        }
        const Frames staged = received(0);
        ASSERT_EQ(staged.size(), 6u) << "a new date and time, no commit";
        // Entries 0 to 2 are the date write, 3 to 5 the time write, so index 4 is the time packet.
        EXPECT_EQ(staged[4], "packet " + c.timePacket) << "the second that begins a second or more from now";
        EXPECT_TRUE(posts_.empty());
        EXPECT_TRUE(logSays(c.logLine));

        fireWhenDue();
        EXPECT_EQ(received(0), concat({staged, commit}));
        EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
    }
}

// The machine's clock and the platform's timer, with the GUI thread held up between the staging
// and the commit as a stopped process is. Each hold-up runs in a process of its own.
class BridgeClockHoldUpTest : public ClockSetterTest {
protected:
    void SetUp() override
    {
        ClockSetterTest::SetUp();
        // The base class has already built a setter on the fake timer and manual clock; this one
        // takes its place before any setting is started.
        makeSetter(timers_, platform::SystemClock::instance());
    }

    void setClocksHeldUp(std::chrono::seconds holdUp)
    {
        setter_->setLocalTimeAll();
        // Sleeping on this thread keeps the timer from being served until pumpUntil runs. The
        // target is at most 2 s ahead and its second over at most 3 s after staging, so a hold-up
        // of 5 s is already too late for the first commit.
        std::this_thread::sleep_for(holdUp);
        ASSERT_TRUE(platform::pumpUntil([this] { return !posts_.empty(); }, 60s));
        EXPECT_EQ(posts_, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
        for (int node = 0; node < 2; ++node) {
            const std::optional<std::chrono::milliseconds> lag = sim().clockLag(node);
            ASSERT_TRUE(lag.has_value()) << "no commit on node " << node;
            // Whole seconds are set, within their own second, so the instrument may trail the
            // machine by less than one second but must not run ahead of it.
            EXPECT_GE(*lag, 0ms) << node;
            EXPECT_LT(*lag, 1000ms) << node;
        }
        EXPECT_TRUE(logSays("Clock: the commit for "));
    }

    // Destroyed before the setter_ of the base class, which was given this object; that works
    // because TearDown resets the setter earlier.
    bridge::ClockTimers timers_;
};

TEST_F(BridgeClockHoldUpTest, CommitHeldUpFiveSecondsSetsTheMachinesTime)
{
    setClocksHeldUp(5s);
}

TEST_F(BridgeClockHoldUpTest, CommitHeldUpFortySecondsSetsTheMachinesTime)
{
    setClocksHeldUp(40s);
}

}  // namespace
