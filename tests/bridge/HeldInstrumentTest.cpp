/*
 * Checks how an enumeration treats nodes that are already open, either through the program or in
 * another process. A test opens a node itself, writes the handle number into a copy of the device
 * list, hands that copy to the bridge and enumerates again. The bridge has to find the held entry
 * by that number and carry it over, while free instruments are probed as usual. The order matters:
 * without the hand-back the bridge has no entry to match the open node with.
 */
#include "platform/d2xx/D2xxLibrary.h"
#include "shared/BridgeMessages.h"
#include "tests/bridge/BridgeFixture.h"

#include <cstring>

namespace {

using platform::d2xx::HandleMap;
using shared::DevicesInfoLink;
using shared::WEPM_DEVICES;
using zvtest::MessageSink;

constexpr std::uint32_t kOpen = DevicesInfoLink::kFlagOpen;

// The program's side of a device window holding an instrument: the control opened the node
// through the platform loader and wrote its handle number, the open flag, serial and site into
// the program's copy of the list, which the program handed back to the bridge.
class HeldInstrumentTest : public zvtest::BridgeFixture {
protected:
    // The held handle is closed first, while the fixture and its D2XX library are still up.
    void TearDown() override
    {
        if (holder_)
            d2xx().close(holder_);
        zvtest::BridgeFixture::TearDown();
    }

    // Remembers a single handle for TearDown, so a test may hold only one node; a second call
    // would lose the first handle.
    std::uint32_t holdNode(int node)
    {
        holder_ = openNode(node);
        return HandleMap::idOf(holder_);
    }

    // `serial` must point to at least 16 characters, as exactly 16 are copied; callers pad with
    // blanks.
    void handBackHeldEntry(int position, std::uint32_t number, const char* serial, const char* site)
    {
        DevicesInfoLink list = currentList();
        const auto i = static_cast<std::size_t>(position);
        list.linkHandle[i] = number;
        // Replaces the flags instead of adding to them, so nothing from an earlier probe is left
        // in a held entry.
        list.flags[i] = kOpen;
        std::memcpy(list.serial[i].data(), serial, 16);
        list.site[i] = shared::NameData::defaults();
        list.site[i].site = shared::NameData::makeText(site);
        // Before the first enumeration the list is empty; a list with an entry in it has to count
        // at least one.
        if (list.count == 0)
            list.count = 1;
        bridge().setDevicesInfoLink(&list);
    }

    // Runs a new enumeration on every call, so calling it twice in a test probes the bus twice.
    std::vector<MessageSink::Message> devicesPosted()
    {
        std::vector<MessageSink::Message> kept;
        for (const auto& m : enumerate())
            if (m.message == WEPM_DEVICES)
                kept.push_back(m);
        return kept;
    }

    FT_HANDLE holder_ = nullptr;
};

TEST_F(HeldInstrumentTest, HeldInstrumentKeepsWhatTheProgramHandedBack)
{
    configureBus("nodes = 2\nnode.0.model = 194\nnode.1.model = 192");
    const std::uint32_t number = holdNode(1);
    ASSERT_NE(number, 0u);
    handBackHeldEntry(1, number, "QMB/HELD        ", "HELD SITE");
    // Opening the node left its own traces on the wire; with them gone, whatever is received later
    // comes from the bridge.
    sim().clearWireLog(1);

    // Two instruments, one of them held. The last value is a number of held instruments, not a
    // position: it is also 1 in the tests where the held one ends up at position 2 or 0.
    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 2, 1}};
    EXPECT_EQ(devicesPosted(), expected);
    const DevicesInfoLink list = currentList();
    EXPECT_EQ(list.flags[1], kOpen);
    EXPECT_EQ(list.linkHandle[1], number);
    // The handed-back text is not the simulator's own serial, so finding it shows that the entry
    // was kept and not read again.
    EXPECT_EQ(serialOf(list, 1), "QMB/HELD");
    EXPECT_EQ(std::string(list.site[1].site.data(), 9), "HELD SITE");
    EXPECT_EQ(list.flags[0], 0x12u) << "the free instrument is probed as usual";
    EXPECT_TRUE(received(1).empty()) << "the held instrument received nothing from the bridge";
}

TEST_F(HeldInstrumentTest, PositionsKeepMatchingTheirNodes)
{
    configureBus("nodes = 3\nnode.0.foreign = 1\nnode.1.model = 194\nnode.2.model = 192");
    const std::uint32_t number = holdNode(2);
    handBackHeldEntry(2, number, "QMB/HELD        ", "HELD SITE");

    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 2, 1}};
    EXPECT_EQ(devicesPosted(), expected);
    const DevicesInfoLink list = currentList();
    EXPECT_EQ(list.flags[0], 0u) << "another product leaves its position empty";
    EXPECT_EQ(list.flags[1], 0x12u);
    EXPECT_EQ(list.flags[2], kOpen);
    EXPECT_EQ(list.linkHandle[2], number);
}

TEST_F(HeldInstrumentTest, UnpluggedNodeMovesTheOthersUpAndClearsTheLastPosition)
{
    configureBus("nodes = 3\nnode.0.model = 194\nnode.1.model = 192\nnode.2.model = 194\nnode.2.serial = QM3/CCCC");
    const std::uint32_t number = holdNode(1);
    handBackHeldEntry(1, number, "QMB/HELD        ", "HELD SITE");
    // Fills all three positions first, so that position 2 has something in it to be cleared later.
    devicesPosted();
    ASSERT_EQ(currentList().flags[2], 0x12u);

    ASSERT_TRUE(sim().unplug(0));
    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 2, 1}};
    EXPECT_EQ(devicesPosted(), expected);
    const DevicesInfoLink list = currentList();
    // The held entry was handed back at position 1 and now stands at 0: it follows its handle, not
    // its old position.
    EXPECT_EQ(list.flags[0], kOpen);
    EXPECT_EQ(serialOf(list, 0), "QMB/HELD");
    EXPECT_EQ(list.flags[1], 0x12u);
    EXPECT_EQ(serialOf(list, 1), "QM3/CCCC");
    // Only two nodes remain, so the last position must be emptied or node 2 would be listed twice.
    EXPECT_EQ(list.flags[2], 0u);
    EXPECT_EQ(serialOf(list, 2), "");
}

TEST_F(HeldInstrumentTest, NodeHeldByAnotherProcessMatchesNoEntry)
{
    configureBus("nodes = 1\nnode.0.model = 194");
    // Leaves a probed serial and site at position 0, so the empty texts checked below show that
    // old contents are not carried over.
    devicesPosted();
    ASSERT_EQ(currentList().linkHandle[0], 0u) << "a probed entry carries no link handle";

    ASSERT_TRUE(sim().setHeldElsewhere(0, true));
    // The busy node still counts as an instrument but not as one held by the program.
    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 1, 0}};
    EXPECT_EQ(devicesPosted(), expected);
    const DevicesInfoLink list = currentList();
    EXPECT_EQ(list.flags[0], kOpen) << "busy, with nothing copied";
    EXPECT_EQ(serialOf(list, 0), "");
    // The site is all zero here, not the default texts that an untitled instrument gets.
    EXPECT_EQ(list.site[0], shared::NameData{});
}

}  // namespace
