/*
 * Checks the switches that spoil the simulated instrument's replies or refuse an open. A test arms
 * a switch through sim(), sends a normal query through the driver calls, and compares the bytes
 * received and the wire log with the undisturbed case. A fault is used up by the reply or open it
 * hits, so arming has to come before the query, and a second try must work as usual.
 */
#include "tests/support/SimFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::d2xx;

// Far above the ten-minute delay, so the read that uses it ends because the reply arrived and not
// because time ran out.
constexpr ULONG kOneDayMs = 24 * 60 * 60 * 1000;

class ReplyFaultTest : public zvtest::SimFixture {
protected:
    // Opens and closes its own handle, leaving the node free for the cases to open again.
    std::vector<std::uint8_t> intactInfoBlock() const
    {
        FT_HANDLE handle = openNode(0, 100);
        const auto reply = exchange(handle, frame(1, 0), 48);
        EXPECT_EQ(d2xx().close(handle), FT_OK);
        return reply;
    }

    // Compares whole entries, so the expected text must match the log exactly, with its byte
    // counts and suffixes.
    bool logged(const std::string& event) const
    {
        const auto events = sim().wireEvents(0);
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

TEST_F(ReplyFaultTest, EachFaultSpoilsOnlyTheNextReply)
{
    const std::vector<std::uint8_t> intact = intactInfoBlock();
    ASSERT_EQ(intact.size(), 48u);
    std::vector<std::uint8_t> corrupted = intact;
    // Corruption inverts the first byte and leaves the other 47 alone.
    corrupted[0] = static_cast<std::uint8_t>(~corrupted[0]);

    struct Case {
        const char* name;
        // Returns whether the simulator accepted the switch, so a case that could not be armed
        // stops the test instead of passing for the wrong reason.
        std::function<bool()> arm;
        std::vector<std::uint8_t> reply;
        const char* logged;
    };
    // Drop and truncate still log the full 48 bytes. The last case shows that two switches combine
    // on one reply: the first two bytes arrive, with byte 0 inverted.
    const Case cases[] = {
        {"drop", [&] { return sim().dropNextReply(0); }, {}, "tx dropped 48 bytes"},
        {"truncate", [&] { return sim().truncateNextReply(0, 10); },
         std::vector<std::uint8_t>(intact.begin(), intact.begin() + 10), "tx 10 of 48 bytes (truncated)"},
        {"corrupt", [&] { return sim().corruptNextReply(0); }, corrupted, "tx 48 bytes (corrupted)"},
        {"truncate and corrupt", [&] { return sim().truncateNextReply(0, 2) && sim().corruptNextReply(0); },
         std::vector<std::uint8_t>(corrupted.begin(), corrupted.begin() + 2),
         "tx 2 of 48 bytes (truncated) (corrupted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FT_HANDLE handle = openNode(0, 100);
        ASSERT_TRUE(c.arm());
        // Asks for the full 48 bytes even where fewer are due; the missing ones cost the handle's
        // 100 ms time-out.
        EXPECT_EQ(exchange(handle, frame(1, 0), 48), c.reply);
        EXPECT_TRUE(logged(c.logged));
        EXPECT_EQ(exchange(handle, frame(1, 0), 48), intact) << "the fault is used up";
        ASSERT_EQ(d2xx().close(handle), FT_OK);
    }
}

TEST_F(ReplyFaultTest, DelayedReplyArrivesLateOnTheSimulatedClock)
{
    FT_HANDLE handle = openNode(0, 50);
    ASSERT_TRUE(sim().delayNextReply(0, 10 * 60 * 1000));
    const std::string query = frame(2, 2);
    DWORD written = 0;
    ASSERT_EQ(d2xx().write(handle, query.data(), 14, &written), FT_OK);
    // The log entry appears on the write, long before the bytes can be read.
    EXPECT_TRUE(logged("tx 16 bytes (delayed 600000 ms)"));

    std::array<std::uint8_t, 16> reply{};
    DWORD received = 0;
    ASSERT_EQ(d2xx().read(handle, reply.data(), 16, &received), FT_OK);
    EXPECT_EQ(received, 0u) << "not there within the 50 ms time-out";
    // Starts at 1 so that the zero must come from the call: a delayed reply does not count as
    // queued.
    DWORD queued = 1;
    EXPECT_EQ(d2xx().getQueueStatus(handle, &queued), FT_OK);
    EXPECT_EQ(queued, 0u);

    // The waiting read must notice the faster clock: at real speed it would wait ten minutes.
    ASSERT_EQ(d2xx().setTimeouts(handle, kOneDayMs, kOneDayMs), FT_OK);
    FT_STATUS status = FT_OTHER_ERROR;
    std::thread reader([&] { status = d2xx().read(handle, reply.data(), 16, &received); });
    // At this scale the ten minutes, 600000 ms, pass in about 6 ms of real time.
    ASSERT_TRUE(sim().setTimeScale(1e5));
    reader.join();
    EXPECT_EQ(status, FT_OK);
    EXPECT_EQ(received, 16u);
}

TEST_F(ReplyFaultTest, RefusedOpenFailsOnceWithDeviceNotOpened)
{
    ASSERT_TRUE(sim().refuseNextOpen(1));
    FT_HANDLE handle = nullptr;
    // Node 0 is opened while the refusal is pending on node 1, which shows that the switch is kept
    // per node and not used up by another open.
    EXPECT_EQ(d2xx().open(0, &handle), FT_OK) << "other nodes open as usual";
    EXPECT_EQ(d2xx().open(1, &handle), FT_DEVICE_NOT_OPENED);
    // The whole log is compared, so the refused open must leave this entry and nothing else.
    EXPECT_EQ(sim().wireEvents(1), std::vector<std::string>{"open refused"});
    EXPECT_EQ(d2xx().open(1, &handle), FT_OK);
}

TEST_F(ReplyFaultTest, SwitchesRefuseNodesThatDoNotExist)
{
    // The default bus has nodes 0 to 2, so 3 is the first index past the end. The truncate call
    // names a real node and is refused for its negative length.
    EXPECT_FALSE(sim().dropNextReply(3));
    EXPECT_FALSE(sim().delayNextReply(-1, 5));
    EXPECT_FALSE(sim().truncateNextReply(0, -1));
    EXPECT_FALSE(sim().refuseNextOpen(64));
    EXPECT_FALSE(sim().injectRx(0, std::vector<std::uint8_t>{1, 2})) << "node 0 is not open";
}

}  // namespace
