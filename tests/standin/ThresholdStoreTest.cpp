/*
 * Writes alarm thresholds and masks to a simulated instrument over the wire, and checks them both
 * in the acknowledgements a host reads and directly in the simulator's store. Values are staged by
 * parameters 20, 21 and 22 and take effect with a separate commit, while queries answer from what
 * is in effect. The last two tests follow quiet channels and spikes through the stream and through
 * the recording in memory. Tests that need their own configuration set it before opening the node.
 */
#include "standin/exports/SimControl.h"
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/support/RampSignal.h"
#include "tests/support/SimFixture.h"
#include "tests/support/SimMemory.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using zvtest::ThresholdSim;

// The thresholds and alarm masks of an instrument and its radio modules, written and queried
// with parameters 20, 21, 22 and 1 as a host does.
class ThresholdStoreTest : public zvtest::SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setTimeScale(1000));
    }

    // Three modules; the one on the cable is module 2.
    void openNetwork()
    {
        ASSERT_EQ(sim().configure("nodes = 1\nnode.0.model = 192\nnode.0.status.10 = 1\nnode.0.status.12 = 3\n"
                                  "node.0.status.13 = 2\ntime_scale = 1000\n"),
                  0);
        open();
    }

    void open()
    {
        handle_ = openNode(0, 50);
        ASSERT_NE(handle_, nullptr);
    }

    // Builds an 11-byte packet, announces it with 24,1 and has it applied with 23,1, all in one
    // exchange, and returns the acknowledgement. Each argument is cut to its low byte. For
    // example, write(0, 0, 1, 22, 0x81, 0x2C) sends 0D 0A 03 00 00 01 16 81 2C 0D 0A.
    Bytes write(int b3, int b4, int b5, int id, int b7, int b8) const
    {
        const std::string packet{'\r', '\n', '\x03', static_cast<char>(b3), static_cast<char>(b4), static_cast<char>(b5),
                                 static_cast<char>(id), static_cast<char>(b7), static_cast<char>(b8), '\r', '\n'};
        return exchange(handle_, frame(24, 1) + packet + frame(23, 1), 8);
    }

    // Index 0 asks for the alarm mask, which comes back in the third data byte, and a higher index
    // for the threshold of that number. The defaults address the linked module.
    Bytes query(int index, int b3 = 0, int b4 = 0) const { return write(b3, b4, 19, 1, 0, index); }

    // Starts acquisition and polls the InfoBlock until the instrument confirms it.
    bool acquire() const
    {
        exchange(handle_, frame(10, 1), 0);
        for (int poll = 0; poll < 1000; ++poll) {
            const Bytes info = exchange(handle_, frame(1, 0), 48);
            // A reply of the wrong length counts as not yet confirmed, and the length is tested
            // first so that byte 6 exists.
            if (info.size() == 48 && info[6] != 0)
                return true;
        }
        return false;
    }

    static Bytes ack(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
    {
        // The four data bytes stand between 55 AA and its mirror image AA 55. The fault tests
        // alter or cut off that tail.
        return {0x55, 0xAA, d0, d1, d2, d3, 0xAA, 0x55};
    }

    ThresholdSim thresholds_;
    FT_HANDLE handle_ = nullptr;
};

TEST_F(ThresholdStoreTest, StagedValuesTakeEffectAtTheCommit)
{
    open();
    // Byte 5 is 0 for the mask and the threshold's number for parameters 21 and 22. The last value
    // packs a flag into the top bit: 0x812C is 0x8000 plus 0x012C, and 0x012C is 300.
    write(0, 0, 0, 20, 0, 0x01);
    write(0, 0, 1, 21, 1, 3);
    write(0, 0, 1, 22, 0x81, 0x2C);
    EXPECT_EQ(query(0), ack(0, 0, 0, 0));
    EXPECT_EQ(query(1), ack(0, 0, 0, 0));
    // A 2 in byte 5 of parameter 20 commits what was staged. Its own value of 0 is not taken as a
    // mask, as the next query still finds 0x01.
    EXPECT_EQ(write(0, 0, 2, 20, 0, 0), ack(0, 0, 0, 0));
    EXPECT_EQ(query(0), ack(0, 0, 0x01, 0));
    // The answer returns parameter 21 and then parameter 22, each low byte first: 3 and 1, then
    // 0x2C and 0x81.
    EXPECT_EQ(query(1), ack(3, 1, 0x2C, 0x81));
    EXPECT_EQ(thresholds_.threshold(0, 1, 1), (ThresholdSim::Slot{300, 3, 1, 1}));
    EXPECT_EQ(query(7), ack(0, 0, 0, 0));
}

TEST_F(ThresholdStoreTest, ByteFourAddressesTheModules)
{
    struct Case {
        const char* name;
        int b3;
        int b4;
        std::vector<int> masks;  // of modules 1..3 afterwards
    };
    // With byte 4 at 2, byte 3 counts modules from zero, so 0 means module 1. In the case with
    // 0x42 the mask reaches all three modules, although byte 3 is 2.
    const Case cases[] = {
        {"local is the linked module", 0, 0, {0, 5, 0}},
        {"remote module b3 + 1", 0, 2, {5, 0, 0}},
        {"every module", 2, 0x42, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Configuring again for each case clears the masks of the case before, which would
        // otherwise add to the expected ones.
        openNetwork();
        write(c.b3, c.b4, 0, 20, 0, 5);
        // The commit carries the same address bytes as the staged value.
        write(c.b3, c.b4, 2, 20, 0, 0);
        for (int module = 1; module <= 3; ++module)
            EXPECT_EQ(thresholds_.alarmMask(0, module), c.masks[static_cast<std::size_t>(module - 1)]) << module;
    }
}

TEST_F(ThresholdStoreTest, AModuleOutsideTheNetworkIsAcknowledgedWithNothingDone)
{
    openNetwork();
    sim().clearWireLog(0);
    // Byte 3 of 5 means module 6, but the network has three. The host gets the same
    // acknowledgement as for a successful write, so only the wire log tells the difference.
    EXPECT_EQ(write(5, 2, 0, 20, 0, 5), ack(0, 0, 0, 0));
    const auto events = sim().wireEvents(0);
    EXPECT_NE(std::find(events.begin(), events.end(), "no module 6"), events.end());
    EXPECT_EQ(thresholds_.alarmMask(0, 4), 0);
}

TEST_F(ThresholdStoreTest, AcknowledgementFaultsOfOneModule)
{
    openNetwork();
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0x03));
    // The final false makes the fault last for one answer of module 1: the first query of that
    // module gets the swapped tail and the second a normal one. Asking module 2 in between does
    // not use it up.
    ASSERT_TRUE(thresholds_.setModuleAckFault(0, 1, ZV_ACK_TAIL_SWAPPED, false));
    EXPECT_EQ(query(0), ack(0, 0, 0, 0)) << "module 2 is not touched";
    EXPECT_EQ(query(0, 0, 2), (Bytes{0x55, 0xAA, 0, 0, 0x03, 0, 0x55, 0xAA}));
    EXPECT_EQ(query(0, 0, 2), ack(0, 0, 0x03, 0));
    // With true the fault stays for repeated answers until ZV_ACK_NORMAL is set.
    ASSERT_TRUE(thresholds_.setModuleAckFault(0, 1, ZV_ACK_SHORT, true));
    EXPECT_EQ(query(0, 0, 2), (Bytes{0x55, 0xAA, 0, 0}));
    EXPECT_EQ(query(0, 0, 2), (Bytes{0x55, 0xAA, 0, 0}));
    ASSERT_TRUE(thresholds_.setModuleAckFault(0, 1, ZV_ACK_NORMAL, false));
    EXPECT_EQ(query(0, 0, 2), ack(0, 0, 0x03, 0));
    EXPECT_FALSE(thresholds_.setModuleAckFault(0, 65, ZV_ACK_SHORT, false));
}

TEST_F(ThresholdStoreTest, ConfiguredThresholdsAndMasksAreInEffect)
{
    // A threshold line gives module, number, value, count and two flags. 32767 is the largest
    // value that fits in the 15 bits left beside the flag.
    ASSERT_EQ(sim().configure("nodes = 1\nnode.0.model = 192\ntime_scale = 1000\n"
                              "node.0.threshold = 1 2 300 4 1 1\n"
                              "node.0.threshold = 3 6 32767 255 0 0\n"
                              "node.0.alarm_mask = 1 0x2\n"
                              "node.0.alarm_mask = 3 0x20\n"),
              0);
    EXPECT_EQ(thresholds_.threshold(0, 1, 2), (ThresholdSim::Slot{300, 4, 1, 1}));
    EXPECT_EQ(thresholds_.threshold(0, 3, 6), (ThresholdSim::Slot{32767, 255, 0, 0}));
    // A threshold that was not configured equals a default Slot.
    EXPECT_EQ(thresholds_.threshold(0, 1, 1), (ThresholdSim::Slot{}));
    EXPECT_EQ(thresholds_.alarmMask(0, 3), 0x20);
    open();
    // This configuration names no linked module, and the local address reaches module 1.
    EXPECT_EQ(query(0), ack(0, 0, 0x02, 0)) << "as a host reads the linked module";
    EXPECT_EQ(query(2), ack(4, 1, 0x2C, 0x81));
}

// Channel 0 quiet; a spike down on channel 0 at frames 2-3, one up on channel 2 at frame 5.
TEST_F(ThresholdStoreTest, TheSignalIsQuietWhereAskedAndSpikesWhereScripted)
{
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    // Both scripts describe the same signal, but their arguments differ in order. The call takes
    // node, first frame, number of frames, channel and height, while the configuration line takes
    // channel, first frame, number of frames and height. The second spike line mixes a tab and
    // double blanks on purpose of parsing.
    const Case cases[] = {
        {"by the test calls",
         [this] {
             ASSERT_TRUE(thresholds_.setQuietChannels(0, 0x1));
             ASSERT_TRUE(thresholds_.addSpike(0, 2, 2, 0, -300));
             ASSERT_TRUE(thresholds_.addSpike(0, 5, 1, 2, 7));
         }},
        {"by the configuration",
         [this] {
             ASSERT_EQ(sim().configure(zvtest::kRampSignal
                                       + std::string("node.0.quiet = 0x1\nnode.0.spike = 0 2 2 -300\n"
                                                     "node.0.spike = 2\t5  1 7\ntime_scale = 1000\n")),
                       0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sim().configure(zvtest::kRampSignal), 0);
        ASSERT_TRUE(sim().setTimeScale(1000));
        c.script();
        open();
        ASSERT_TRUE(sim().setStreamOptions(0, false, 0));
        ASSERT_TRUE(acquire());
        // The 16-byte reply and the first 48-byte block are read together. The checks below count
        // frames from the start of that block.
        const Bytes block = exchange(handle_, frame(20, 1), 16 + 48);
        ASSERT_EQ(block.size(), 64u);
        const auto sample = [&block](int frame, int channel) {
            // Skips the reply, then two bytes a sample. Frame 5 of channel 2 is sample 17 and lies
            // at byte 16 + 34 = 50.
            const std::size_t at = 16 + 2 * static_cast<std::size_t>(frame * 3 + channel);
            return block[at] | block[at + 1] << 8;
        };
        EXPECT_EQ(sample(0, 0), 32768);
        EXPECT_EQ(sample(2, 0), 32768 - 300);
        EXPECT_EQ(sample(3, 0), 32768 - 300);
        EXPECT_EQ(sample(4, 0), 32768);
        // Channel 2 is not quiet, yet the spike stands on 32768 and replaces the ramp, which would
        // read 16384 + 80 + 2 = 16466 here.
        EXPECT_EQ(sample(5, 2), 32768 + 7);
        EXPECT_EQ(sample(1, 1), 16384 + 16 * 1 + 1);
        d2xx().close(handle_);
    }
}

// The recording being made holds what the instrument samples; an earlier one its own signal alone.
TEST_F(ThresholdStoreTest, TheRecordingInMemoryHoldsTheSampledSignal)
{
    zvtest::SimMemory memory;
    ASSERT_TRUE(memory.loaded());
    ASSERT_EQ(sim().configure(zvtest::kRampSignal + std::string("node.0.quiet = 0x1\nnode.0.spike = 0 2 2 -300\n")), 0);
    constexpr std::uint32_t kFirstRingSector = 32 + 64;
    struct Case {
        int partition;
        int frame2;  // channel 0 of frame 2
        int frame4;  // channel 0 of frame 4
    };
    // Partition 0 shows the quiet channel and the spike, 32468 and then 32768. Partition 1 keeps
    // the plain ramp, 16416 and 16448.
    const Case cases[] = {
        {0, 32768 - 300, 32768},
        {1, 16384 + 16 * 2, 16384 + 16 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partition);
        ASSERT_TRUE(memory.setPartition(0, c.partition, {64, 10, 100, 0, 3}));
        const Bytes sector = memory.rangeSectors(0, c.partition, kFirstRingSector, 1);
        ASSERT_EQ(sector.size(), 512u);
        const auto sample = [&sector](int frame, int channel) {
            // A sector has no reply in front, so frame 4 of channel 0 starts at byte 24.
            const std::size_t at = 2 * static_cast<std::size_t>(frame * 3 + channel);
            return sector[at] | sector[at + 1] << 8;
        };
        EXPECT_EQ(sample(2, 0), c.frame2);
        EXPECT_EQ(sample(4, 0), c.frame4);
        // Channel 1 is neither quiet nor spiked, so both partitions give 16401.
        EXPECT_EQ(sample(1, 1), 16384 + 16 * 1 + 1);
    }
}

}  // namespace
