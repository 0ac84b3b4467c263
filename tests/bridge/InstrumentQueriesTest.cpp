/*
 * Checks the bridge's answers about single instruments (recording time, beep, clock setting)
 * against simulated nodes. The query tests call the bridge with a serial taken from its device
 * list, then compare the return value and the requests in the simulator's wire log. The clock
 * tests run on real time: SetUp opens both nodes, gives the bridge a list with their handles and
 * notes the simulated and the wall time together. Helpers then turn logged packets into wall
 * times, which the tests compare with the announced time. Wire logs are cleared before the action
 * where a test needs exact contents.
 */
#include "platform/d2xx/D2xxLibrary.h"
#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "tests/bridge/BridgeFixture.h"
#include "usbbridge/devices/InstrumentQueries.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>

namespace {

using namespace std::chrono_literals;
using platform::d2xx::HandleMap;
using shared::DevicesInfoLink;
using zvtest::MessageSink;

// Copies the field at its full width, padding included, since the field's size and not a
// terminator sets the length. The string adds its own terminator, so c_str() can go to the bridge.
// The position must be a valid index: a negative one would become a huge unsigned value.
std::string serialField(const DevicesInfoLink& list, int position)
{
    const auto& field = list.serial[static_cast<std::size_t>(position)];
    return std::string(field.data(), field.size());
}

// Wire events also hold entries that are not received data, such as "close", so only the "rx "
// prefix counts as traffic to the node.
bool anyReceived(const std::vector<std::string>& events)
{
    return std::any_of(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("rx "); });
}

class InstrumentQueriesTest : public zvtest::BridgeFixture {
protected:
    void TearDown() override
    {
        // Only a test that opens a node itself sets the handle. It is closed before the base class
        // takes down what it runs on.
        if (holder_)
            d2xx().close(holder_);
        zvtest::BridgeFixture::TearDown();
    }

    // A handle opened directly on the driver, outside the bridge, to play another program that
    // holds the instrument. Null means there is nothing to close.
    FT_HANDLE holder_ = nullptr;
};

TEST_F(InstrumentQueriesTest, RecordingSecondsOfAMemorySize)
{
    struct Case {
        std::uint32_t sectors;
        std::uint32_t channels;
        std::uint32_t rate;
        std::int32_t seconds;
    };
    // Sizes of 96 sectors or fewer give 0, as do zero channels and a zero rate, so there is
    // neither wrap-around below zero nor division by zero. More channels shorten the time. The
    // last row takes the largest sector count and must still give a positive value that fits in 32
    // signed bits, just under 2'147'483'647.
    const Case cases[] = {
        {1'000'096, 3, 128, 666'660},
        {96, 3, 128, 0},
        {50, 3, 128, 0},
        {1'000'096, 0, 128, 0},
        {1'000'096, 3, 0, 0},
        {16'777'216, 1, 128, 33'554'232},
        {0xFFFFFFFF, 1, 1, 2'147'483'640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors);
        EXPECT_EQ(bridge::InstrumentQueries::recordingSeconds(c.sectors, c.channels, c.rate), c.seconds);
    }
}

TEST_F(InstrumentQueriesTest, Partition2SecondsAsksStatusThenMemoryOnAnOpenedSlot)
{
    configureBus("nodes = 2\nnode.1.memory = 1000096");
    enumerate();
    const std::string serial = serialField(currentList(), 1);
    EXPECT_EQ(bridge().partition2Seconds(serial.c_str()), 0) << "no node handle before openUSB_";
    EXPECT_EQ(bridge().tictac(serial.c_str()), 0);
    ASSERT_EQ(bridge().openUSB_(1), 0);
    // Drops the traffic of listing and opening, so that the exact comparison below sees only what
    // the query itself sends.
    sim().clearWireLog(1);

    // The node's memory of 1000096 gives the same 666'660 as the first row of the table in the
    // test above.
    EXPECT_EQ(bridge().partition2Seconds(serial.c_str()), 666'660);
    EXPECT_EQ(received(1), (std::vector<std::string>{"20,2", "18,2"}));
    EXPECT_GE(bridge().tictac(serial.c_str()), 0);
    EXPECT_EQ(bridge().partition2Seconds("QM3/NOTLISTED   "), 0);
    EXPECT_EQ(bridge().tictac("QM3/NOTLISTED   "), 0);
    // Shortens the reply to request 18,2, the second of the two requests logged above. An
    // incomplete reply has to give 0 rather than a value built from missing bytes.
    sim().cutReply(1, 18, 2, 6);
    EXPECT_EQ(bridge().tictac(serial.c_str()), 0) << "short reply";
}

TEST_F(InstrumentQueriesTest, BeepOfAnUnlistedSerialOpensNothing)
{
    configureBus("nodes = 1");
    enumerate();
    sim().clearWireLog(0);
    EXPECT_EQ(bridge().zelvarkBeep("QM3/NOTLISTED   "), -1);
    EXPECT_EQ(bridge().zelvarkBeep(nullptr), -1);
    // The raw events are checked instead of the received requests, so an open or close without
    // data would fail the test too.
    EXPECT_TRUE(sim().wireEvents(0).empty());
}

// An instrument that is found but cannot be opened gives 3, which a caller can tell from the -1
// for a serial that is not listed. The failure is confined to that instrument: the free one still
// beeps afterwards.
TEST_F(InstrumentQueriesTest, BeepOfAnInstrumentHeldByAControlFailsToOpen)
{
    configureBus("nodes = 2");
    enumerate();
    holder_ = openNode(1);
    ASSERT_NE(holder_, nullptr);
    EXPECT_EQ(bridge().zelvarkBeep(serialField(currentList(), 1).c_str()), 3);
    EXPECT_EQ(bridge().zelvarkBeep(serialField(currentList(), 0).c_str()), 0);
    // The log was not cleared here and may hold earlier traffic, so only the last request is
    // compared.
    EXPECT_EQ(received(0).back(), "1,3");
}

// Unplugging node 0 moves the others down: the second instrument becomes node 0 and the third
// becomes node 1, while the serial was read from the list made before. The beep must follow the
// serial. Going by the old position 1 would reach the third instrument.
TEST_F(InstrumentQueriesTest, BeepReachesTheListedNodeAfterAnotherIsUnplugged)
{
    configureBus("nodes = 3");
    enumerate();
    const std::string second = serialField(currentList(), 1);
    ASSERT_TRUE(sim().unplug(0));
    sim().clearWireLog(0);
    sim().clearWireLog(1);

    EXPECT_EQ(bridge().zelvarkBeep(second.c_str()), 0);
    EXPECT_EQ(received(0), (std::vector<std::string>{"1,3"})) << "the second instrument, now node 0";
    EXPECT_FALSE(anyReceived(sim().wireEvents(1))) << "the node now at the second position";
}

// Real timers and real time: the stand-in's clock runs at the host's pace, so its wire log
// tells when each byte arrived.
class ClockOnStandinTest : public zvtest::BridgeFixture {
protected:
    // Both nodes are opened here and entered in the list by hand, so the bridge works with handles
    // that the test owns. The wire log is cleared after opening, which leaves only clock traffic
    // to be read later.
    void SetUp() override
    {
        zvtest::BridgeFixture::SetUp();
        ASSERT_EQ(sim().configure("nodes = 2\ntime_scale = 1\n"), 0);
        enumerate();
        DevicesInfoLink list = currentList();
        for (int node = 0; node < 2; ++node) {
            holders_.push_back(openNode(node));
            list.linkHandle[static_cast<std::size_t>(node)] = HandleMap::idOf(holders_.back());
            // The open bit is added with OR so that the flags set by the enumeration stay.
            list.flags[static_cast<std::size_t>(node)] |= DevicesInfoLink::kFlagOpen;
            sim().clearWireLog(node);
        }
        bridge().setDevicesInfoLink(&list);
        // The two origins are read one right after the other because they stand for the same
        // moment. A gap between them would shift the computed wall times by its length.
        simOrigin_ = sim().now();
        wallOrigin_ = std::chrono::system_clock::now();
    }

    void TearDown() override
    {
        // The test opened these handles itself, so it closes them before the base class takes down
        // the driver.
        for (FT_HANDLE handle : holders_)
            d2xx().close(handle);
        zvtest::BridgeFixture::TearDown();
    }

    struct Packet {
        std::int64_t wallMs = 0;
        std::vector<int> bytes;
    };

    // The parameter packets with the given id a node received, with the host wall time (ms since
    // the epoch) of each.
    std::vector<Packet> parameterPackets(int node, int id) const
    {
        constexpr std::string_view kMarker = "rx packet ";
        std::vector<Packet> packets;
        // Works through the log text line by line and skips lines without the marker. The bytes
        // after the marker are read as hex until a token does not parse or the line ends.
        std::istringstream lines(sim().wireLog(node));
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t at = line.find(kMarker);
            if (at == std::string::npos)
                continue;
            Packet packet;
            std::istringstream hex(line.substr(at + kMarker.size()));
            for (int byte = 0; hex >> std::hex >> byte;)
                packet.bytes.push_back(byte);
            // Byte 6 carries the parameter id. The length is tested first, so the index is in
            // range here and for the fields that announcedMs reads.
            if (packet.bytes.size() != 11 || packet.bytes[6] != id)
                continue;
            const auto wallOrigin = std::chrono::duration_cast<std::chrono::milliseconds>(wallOrigin_.time_since_epoch());
            // A log line starts with its simulated time in milliseconds, and stod stops at the
            // first character after that number. With an origin of 1000.0 and a line stamped
            // 1250.7, the difference of 250.7 is cut to 250 and added to the wall origin.
            packet.wallMs = wallOrigin.count() + static_cast<std::int64_t>(std::stod(line) - simOrigin_);
            packets.push_back(packet);
        }
        return packets;
    }

    // The local time that the date and time packets a node received name, in ms since the epoch.
    std::int64_t announcedMs(int node) const
    {
        const std::vector<Packet> dates = parameterPackets(node, 13);
        const std::vector<Packet> times = parameterPackets(node, 14);
        // Exactly one date and one time packet must have arrived, otherwise the pair is ambiguous.
        // The -1 fails the caller's check for a positive time.
        if (dates.size() != 1 || times.size() != 1)
            return -1;
        // The year travels as an offset from 2000: bytes 9, 24 and 3 at positions 5, 7 and 8 mean
        // 9 March 2024.
        const std::vector<int>& d = dates[0].bytes;
        const std::vector<int>& t = times[0].bytes;
        // Day, year, month; second, hour, minute.
        const QDateTime at(QDate(2000 + d[7], d[8], d[5]), QTime(t[7], t[8], t[5]), Qt::LocalTime);
        return at.toMSecsSinceEpoch();
    }

    // Taking messages removes them from the sink, so they are gathered in the caller's vector over
    // repeated polls. The result stays true once one has arrived, and a later call can still add
    // further messages.
    bool clockSetArrived(std::vector<MessageSink::Message>& seen)
    {
        for (const auto& m : sink().take(shared::WEPM_CLOCK_SET))
            seen.push_back(m);
        return !seen.empty();
    }

    std::vector<FT_HANDLE> holders_;
    double simOrigin_ = 0;
    std::chrono::system_clock::time_point wallOrigin_;
};

// The timer's delay is cut to whole milliseconds.
constexpr std::int64_t kWholeMillisecond = 1;

// When the commit comes is checked exactly against a manual clock (ClockSetterTest); on real
// time, a loaded machine can only make it late, never early.
TEST_F(ClockOnStandinTest, CommitArrivesNoEarlierThanTheAnnouncedSecond)
{
    std::vector<MessageSink::Message> seen;
    bridge().setLocalTimeAll();
    ASSERT_TRUE(platform::pumpUntil([&] { return clockSetArrived(seen); }, 5s));

    for (int node = 0; node < 2; ++node) {
        const std::vector<Packet> commits = parameterPackets(node, 15);
        ASSERT_EQ(commits.size(), 1u) << node;
        const std::int64_t announced = announcedMs(node);
        ASSERT_GT(announced, 0) << node;
        // A commit 1 ms before the announced time passes and one 2 ms before it fails.
        EXPECT_GE(commits[0].wallMs, announced - kWholeMillisecond) << "node " << node;
    }
    // One message is expected for the whole operation, not one for each of the two nodes.
    EXPECT_EQ(seen, (std::vector<MessageSink::Message>{{shared::WEPM_CLOCK_SET, 1, 0}}));
}

TEST_F(ClockOnStandinTest, TwoCallsGiveOneCommit)
{
    std::vector<MessageSink::Message> seen;
    bridge().setLocalTimeAll();
    // A condition that is never true turns pumpUntil into a fixed wait that keeps timers and
    // messages running.
    platform::pumpUntil([] { return false; }, 500ms);
    bridge().setLocalTimeAll();
    ASSERT_TRUE(platform::pumpUntil([&] { return clockSetArrived(seen); }, 5s));
    // Leaves time for a second commit to show up. The condition here does not collect messages, so
    // the call after it must do so before the count is checked.
    platform::pumpUntil([] { return false; }, 2500ms);
    clockSetArrived(seen);

    EXPECT_EQ(parameterPackets(0, 15).size(), 1u);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ClockOnStandinTest, DestroyWhileTheCommitIsPendingSendsNothingMore)
{
    bridge().setLocalTimeAll();
    // Without a pending commit the rest of the test would pass without proving anything.
    ASSERT_TRUE(bridge().clockSetter().pending());
    bridge().destroyDLL();
    EXPECT_FALSE(bridge().clockSetter().pending());
    std::vector<MessageSink::Message> seen;
    // Here the time-out is the success: the wait has to run its full length with no message, and
    // the log must then hold no commit packet.
    EXPECT_FALSE(platform::pumpUntil([&] { return clockSetArrived(seen); }, 2500ms));
    EXPECT_TRUE(parameterPackets(0, 15).empty());
}

}  // namespace
