/*
 * Drives a simulated USB bus into states that a client program has to survive, and checks what the
 * D2XX calls report in each. A test shapes the bus first, by configuration text or by a call on
 * the simulator, then lists, opens and talks to nodes through the same driver interface a program
 * would use. Order matters: a pending stream is set before the open that meets it, and a cut
 * before the request it shortens.
 */
#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform::d2xx;
using Events = std::vector<std::string>;

// What the bus offers beside well-behaved instruments: other FTDI products, nodes held by
// another process, nodes that disappear, long buses, replies cut per frame and stream left
// waiting at an open.
class BusChangesTest : public zvtest::SimFixture {
protected:
    // Asks for the count first, because that sizes the buffer the second call fills. The checks
    // are EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
    // value.
    std::vector<FT_DEVICE_LIST_INFO_NODE> listNodes() const
    {
        DWORD count = 0;
        EXPECT_EQ(d2xx().createDeviceInfoList(&count), FT_OK);
        std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
        EXPECT_EQ(d2xx().getDeviceInfoList(nodes.data(), &count), FT_OK);
        return nodes;
    }

    std::vector<std::uint8_t> ask(FT_HANDLE handle, int command, int argument, DWORD length) const
    {
        return exchange(handle, frame(command, argument), length);
    }
};

TEST_F(BusChangesTest, ForeignProductHasItsOwnIdentityAndAnswersNothing)
{
    ASSERT_EQ(sim().configure("nodes = 2\nnode.0.foreign = 1\nnode.1.foreign = 1\nnode.1.usb.serial = FTX1"), 0);
    const auto nodes = listNodes();
    EXPECT_STREQ(nodes[0].Description, "FT232R USB UART");
    EXPECT_STREQ(nodes[0].SerialNumber, "A50285B0");
    EXPECT_STREQ(nodes[1].SerialNumber, "FTX1") << "its own texts still apply";

    FT_HANDLE handle = openNode(0, 50);
    ASSERT_NE(handle, nullptr);
    // The same request brings 48 bytes from an ordinary instrument, as the reply-cutting test
    // shows.
    EXPECT_TRUE(ask(handle, 1, 0, 48).empty());
    const Events events = sim().wireEvents(0);
    // An empty reply could also mean that the request never arrived; the event proves it was
    // received and ignored.
    EXPECT_NE(std::find(events.begin(), events.end(), "ignored unknown command 1,0"), events.end());
    d2xx().close(handle);
}

TEST_F(BusChangesTest, NodeHeldByAnotherProcessRefusesEveryOpen)
{
    // Node 1 is held through the configuration and node 0 through a call at run time, so both ways
    // are covered.
    ASSERT_EQ(sim().configure("nodes = 2\nnode.1.held_elsewhere = 1"), 0);
    ASSERT_TRUE(sim().setHeldElsewhere(0, true));
    for (const auto& node : listNodes()) {
        EXPECT_EQ(node.Flags, kNodeFlagOpened);
        // The flag says the node is open, but no handle is shown because none was given out here.
        EXPECT_EQ(node.ftHandle, nullptr);
    }
    for (int index = 0; index < 2; ++index) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(d2xx().open(index, &handle), FT_DEVICE_NOT_OPENED);
        const auto location = reinterpret_cast<PVOID>(std::uintptr_t{listNodes()[static_cast<std::size_t>(index)].LocId});
        EXPECT_EQ(d2xx().openEx(location, kOpenByLocation, &handle), FT_DEVICE_NOT_OPENED);
        EXPECT_EQ(handle, nullptr);
    }
    ASSERT_TRUE(sim().setHeldElsewhere(0, false));
    FT_HANDLE handle = openNode(0);
    EXPECT_NE(handle, nullptr) << "released by the other process";
    d2xx().close(handle);
}

TEST_F(BusChangesTest, UnpluggedNodeLeavesTheBusAndItsHandleDies)
{
    // Read before the unplug, so that node 1 can be recognised once it has become node 0.
    const DWORD secondLocation = listNodes()[1].LocId;
    FT_HANDLE handle = openNode(0);
    ASSERT_TRUE(sim().unplug(0));

    const auto nodes = listNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].LocId, secondLocation) << "the later nodes move up";
    DWORD written = 0;
    EXPECT_EQ(d2xx().write(handle, frame(1, 0).data(), 14, &written), FT_INVALID_HANDLE);
    // The handle is already dead, so even closing it is refused.
    EXPECT_EQ(d2xx().close(handle), FT_INVALID_HANDLE);
    EXPECT_FALSE(sim().unplug(5));
}

TEST_F(BusChangesTest, LongBusesListEveryNodeWithDistinctLocations)
{
    ASSERT_EQ(sim().configure("nodes = 70"), 0);
    const auto nodes = listNodes();
    ASSERT_EQ(nodes.size(), 70u);
    std::set<DWORD> locations;
    for (const auto& node : nodes)
        locations.insert(node.LocId);
    // The set drops duplicates, so 70 entries from 70 nodes mean that no two share a location.
    EXPECT_EQ(locations.size(), 70u);
}

TEST_F(BusChangesTest, RepliesAreCutPerFrame)
{
    FT_HANDLE handle = openNode(0, 100);
    // Arguments are node, command, argument and bytes kept: the 16-byte reply to 2,2 shrinks to
    // 10, and the one to 20,2 to nothing.
    ASSERT_TRUE(sim().cutReply(0, 2, 2, 10));
    ASSERT_TRUE(sim().cutReply(0, 20, 2, 0));
    EXPECT_EQ(ask(handle, 1, 0, 48).size(), 48u) << "other frames answer in full";
    EXPECT_EQ(ask(handle, 2, 2, 16).size(), 10u);
    EXPECT_TRUE(ask(handle, 20, 2, 48).empty()) << "silent";
    EXPECT_EQ(ask(handle, 2, 2, 16).size(), 16u) << "only the next reply is cut";
    EXPECT_FALSE(sim().cutReply(0, 2, 2, -1));
    d2xx().close(handle);
}

TEST_F(BusChangesTest, StreamLeftRunningWaitsAtTheNextOpen)
{
    // Set before the open, which is when the 3000 bytes appear in the queue.
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_PENDING_STREAM, 3000, false));
    FT_HANDLE handle = openNode(0);
    DWORD queued = 0;
    EXPECT_EQ(d2xx().getQueueStatus(handle, &queued), FT_OK);
    EXPECT_EQ(queued, 3000u);
    d2xx().close(handle);
    handle = openNode(0);
    EXPECT_EQ(d2xx().getQueueStatus(handle, &queued), FT_OK);
    EXPECT_EQ(queued, 0u) << "once";
    d2xx().close(handle);
}

TEST_F(BusChangesTest, HandlesAreNeverReusedAcrossResets)
{
    std::set<FT_HANDLE> seen;
    for (int round = 0; round < 3; ++round) {
        sim().reset();
        FT_HANDLE handle = openNode(round % 3);
        ASSERT_NE(handle, nullptr);
        // A handle has to fit in 32 bits even where pointers are wider, or it could not pass
        // through a 32-bit field.
        EXPECT_LE(reinterpret_cast<std::uintptr_t>(handle), 0xFFFFFFFFu);
        // Insertion reports false for a value already seen in an earlier round.
        EXPECT_TRUE(seen.insert(handle).second);
        d2xx().close(handle);
    }
}

}  // namespace
