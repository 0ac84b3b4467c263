/*
 * Checks how the control's alarm thresholds and masks travel to the simulated instrument and back.
 * Most tests open a configured network, fill the control's local table, save or read it, and then
 * compare three views: the packets in the simulator's wire log, the state ThresholdSim reads from
 * the library, and the control's own getters. The wire log is cleared between steps, since
 * parameterPackets() returns everything logged since the last clearing. The local tables count
 * slots from 0, while the wire and the simulator count them from 1.
 */
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/link/ControlOnSimFixture.h"

#include "standin/exports/SimControl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::pumpFor;
using zvtest::ThresholdSim;

constexpr const char* kOne192 = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n";
// The radio on, three active modules, the instrument on the cable is module 1.
constexpr const char* kRadioNetwork = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
                                      "node.0.status.10 = 1\nnode.0.status.12 = 3\nnode.0.status.13 = 1\n";

// These three are fixed forms of what packet() builds: packet(0, 0, 0, 0x14, 0, 1), packet(0, 0,
// 2, 0x14, 0, 0) and packet(0, 0, 0x13, 1, 0, 0).
constexpr const char* kMaskPacket = "0D 0A 03 00 00 00 14 00 01 0D 0A";
constexpr const char* kCommitPacket = "0D 0A 03 00 00 02 14 00 00 0D 0A";
constexpr const char* kMaskQuery = "0D 0A 03 00 00 13 01 00 00 0D 0A";

// Keeps only the low byte: 300 is 0x12C and gives "2C". Callers have to split wider values
// themselves.
std::string hex(int value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4 & 0xF], kDigits[value & 0xF]};
}

// Spells a packet just as the wire log does, with upper-case digits and single blanks, because the
// tests compare the strings whole. The parameters are named after their byte positions, counted
// from 0.
std::string packet(int b3, int b4, int b5, int id, int b7, int b8)
{
    return "0D 0A 03 " + hex(b3) + " " + hex(b4) + " " + hex(b5) + " " + hex(id) + " " + hex(b7) + " " + hex(b8)
           + " 0D 0A";
}

class ThresholdWireTest : public zvtest::ControlOnSimFixture {
protected:
    void open(const std::string& config)
    {
        configure(config);
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_EQ(control().Open("QMA/0001", 1), 0);
        // The opening sends traffic and fires events of its own. Waiting for its info event and
        // then clearing both logs leaves only what the test itself causes.
        ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
        sim().clearWireLog(0);
        clearFired();
    }

    // Slot 1 active with level 300, count 3, continuous; slot 3 inactive with its own values.
    void fillLocalTable()
    {
        // Module index 0 is the table that saveThreshold(1) sends in the one-instrument network.
        // The mode of slot index 2 and all the other slots keep their zeros.
        control().setAlarmActiveChannel(0, 0, 1);
        control().setAlarmLevel(0, 0, 300);
        control().setAlarmCount(0, 0, 3);
        control().setAlarmMode(0, 0, 1);
        control().setAlarmLevel(0, 2, 0x1234);
        control().setAlarmCount(0, 2, 7);
    }

    // The packets between 24,1 and 23,1, each checked to be framed so and followed by its ack.
    std::vector<std::string> parameterPackets()
    {
        const std::vector<std::string> events = sim().wireEvents(0);
        std::vector<std::string> packets;
        // Four consecutive events make up one exchange, so the bound i + 3 keeps the lookups
        // inside the log. An exchange cut off at the end of the log is not returned.
        for (std::size_t i = 0; i + 3 < events.size(); ++i) {
            if (events[i] != "rx frame 24,1")
                continue;
            EXPECT_TRUE(events[i + 1].starts_with("rx packet ")) << events[i + 1];
            EXPECT_EQ(events[i + 2], "rx frame 23,1");
            EXPECT_TRUE(events[i + 3].starts_with("tx 8 bytes")) << events[i + 3];
            // Drops the 10 characters of "rx packet " and leaves the bytes in the form packet()
            // gives.
            packets.push_back(events[i + 1].substr(10));
        }
        return packets;
    }

    ThresholdSim thresholds_;
};

TEST_F(ThresholdWireTest, SaveWritesEverySlotBetweenTheMaskAndItsCommit)
{
    open(kOne192);
    fillLocalTable();
    control().saveThreshold(1);
    std::vector<std::string> expected{kMaskPacket};
    for (int slot = 1; slot <= 6; ++slot) {
        const int count = slot == 1 ? 3 : slot == 3 ? 7 : 0;
        const int level = slot == 1 ? 300 : slot == 3 ? 0x1234 : 0;
        // Each slot takes two packets: 0x15 carries mode and count, 0x16 the level with the active
        // flag in its top bit. Level 300 is 0x012C, so active slot 1 sends 81 2C; inactive slot 3
        // sends 12 34 for 0x1234.
        expected.push_back(packet(0, 0, slot, 0x15, slot == 1 ? 1 : 0, count));
        expected.push_back(packet(0, 0, slot, 0x16, (level >> 8) | (slot == 1 ? 0x80 : 0), level & 0xFF));
    }
    expected.push_back(kCommitPacket);
    expected.push_back(kMaskQuery);
    EXPECT_EQ(parameterPackets(), expected);
    // Only slot 1 is active, so the mask is bit 0 alone and the number of alarms is 1.
    EXPECT_EQ(thresholds_.alarmMask(0, 1), 1);
    EXPECT_EQ(control().maxAlarms(), 1);
    EXPECT_EQ(thresholds_.threshold(0, 1, 1), (ThresholdSim::Slot{300, 3, 1, 1}));
}

TEST_F(ThresholdWireTest, AFreshControlReadsTheSavedThresholdsBack)
{
    open(kOne192);
    fillLocalTable();
    control().saveThreshold(1);
    // The recorder was listening to the control, so it goes first. The new control has an empty
    // local table, which the zero level below confirms; the values read later can only have come
    // from the instrument.
    recorder_.reset();
    control_.reset();
    makeControl();
    ASSERT_EQ(control().Open("QMA/0001", 1), 0);
    ASSERT_EQ(control().getAlarmLevel(0, 0), 0);
    sim().clearWireLog(0);
    ASSERT_TRUE(control().readThreshold(1));
    EXPECT_TRUE(control().getAlarmActiveChannel(0, 0));
    EXPECT_EQ(control().getAlarmLevel(0, 0), 300);
    EXPECT_EQ(control().getAlarmCount(0, 0), 3);
    EXPECT_EQ(control().getAlarmMode(0, 0), 1);
    EXPECT_FALSE(control().getAlarmActiveChannel(0, 2));
    EXPECT_EQ(control().getAlarmLevel(0, 2), 0x1234);
    EXPECT_EQ(control().getAlarmCount(0, 2), 7);
    EXPECT_EQ(control().getAlarmMask(0), 1);
    EXPECT_EQ(control().getAlarmMax(0), 1);
    EXPECT_EQ(control().maxAlarms(), 1);
    const std::vector<std::string> packets = parameterPackets();
    // Six slot queries and the mask query. The first slot query ends in 01, where the mask query
    // ends in 00.
    ASSERT_EQ(packets.size(), 7u);
    EXPECT_EQ(packets[0], packet(0, 0, 0x13, 1, 0, 1));
    EXPECT_EQ(packets[6], kMaskQuery);
}

TEST_F(ThresholdWireTest, LevelsAndCountsAsTheHostGivesThemAndAsTheWireCarriesThem)
{
    struct Case {
        qint32 level;
        qint16 active;
        qint32 stored;
        int b7;
        int b8;
    };
    // The level keeps its low 16 bits, and a result above 32767 becomes 32767. 65636 is 0x10064
    // and leaves 100; 40000 stays 40000 and is capped; -1 becomes 65535 and is capped. The active
    // flag then turns 7F FF into FF FF.
    const Case cases[] = {
        {65636, 1, 100, 0x80, 0x64}, {40000, 1, 32767, 0xFF, 0xFF}, {40000, 0, 32767, 0x7F, 0xFF}, {-1, 0, 32767, 0x7F, 0xFF},
    };
    open(kOne192);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        control().setAlarmLevel(0, 0, c.level);
        control().setAlarmActiveChannel(0, 0, c.active);
        control().setAlarmCount(0, 0, 300);
        EXPECT_EQ(control().getAlarmLevel(0, 0), c.stored);
        EXPECT_EQ(control().getAlarmCount(0, 0), 300);
        sim().clearWireLog(0);
        control().saveThreshold(1);
        const std::vector<std::string> packets = parameterPackets();
        ASSERT_GE(packets.size(), 3u);
        // The local table keeps the count 300, but the packet has one byte for it: 300 - 256 = 44.
        // The overflow does not spill into the mode byte, which stays 0.
        EXPECT_EQ(packets[1], packet(0, 0, 1, 0x15, 0, 44));
        EXPECT_EQ(packets[2], packet(0, 0, 1, 0x16, c.b7, c.b8));
    }
}

TEST_F(ThresholdWireTest, ArgumentsOutsideTheTablesAreIgnored)
{
    struct Case {
        qint16 module;
        qint16 slot;
    };
    // Slot 16 and module 65 are too high, and the negatives would index before a table. No
    // instrument is opened, as setters and getters work on local memory alone.
    const Case cases[] = {{0, 16}, {0, -1}, {65, 0}, {-1, 0}, {1000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + "/" + std::to_string(c.slot));
        control().setAlarmLevel(c.module, c.slot, 500);
        control().setAlarmCount(c.module, c.slot, 5);
        control().setAlarmMode(c.module, c.slot, 1);
        control().setAlarmActiveChannel(c.module, c.slot, 1);
        EXPECT_EQ(control().getAlarmLevel(c.module, c.slot), 0);
        EXPECT_EQ(control().getAlarmCount(c.module, c.slot), 0);
        EXPECT_EQ(control().getAlarmMode(c.module, c.slot), 0);
        EXPECT_FALSE(control().getAlarmActiveChannel(c.module, c.slot));
    }
    // A write that missed its table could have landed in a neighbouring slot, so the whole row of
    // module 0 is checked for zeros.
    for (int slot = 0; slot < 16; ++slot)
        EXPECT_EQ(control().getAlarmLevel(0, static_cast<qint16>(slot)), 0) << slot;
    EXPECT_EQ(control().getAlarmMask(65), 0);
}

TEST_F(ThresholdWireTest, ReadAndSaveOfAModuleOutsideTheNetworkSendNothing)
{
    open(kOne192);
    // Module 0 is refused for reading only. For saving it has a meaning of its own, shown by the
    // radio test further down, so it is not among the saves here.
    for (const qint16 module : {qint16{0}, qint16{65}, qint16{-1}})
        EXPECT_FALSE(control().readThreshold(module)) << module;
    control().saveThreshold(65);
    control().saveThreshold(-3);
    EXPECT_TRUE(parameterPackets().empty());
}

TEST_F(ThresholdWireTest, TheMembersAnswerByDispid)
{
    open(kOne192);
    const platform::dispatch::MemberTable& members = control().members();
    // Goes through the numbered member table instead of the C++ methods. The level is again one
    // that wraps, 65636 to 100, which shows that the call ends in the same setter.
    members.call(57, {qint16{0}, qint16{1}, qint32{65636}});
    members.call(58, {qint16{0}, qint16{1}, qint16{1}});
    EXPECT_EQ(members.call(56, {qint16{0}, qint16{1}}).toInt(), 100);
    EXPECT_EQ(members.call(51, {qint16{0}, qint16{1}}).toBool(), true);
    members.call(60, {qint16{1}});
    // Slot index 1 is bit 1, so the mask reads 2, while the two counts that follow give 1 for the
    // single active slot.
    EXPECT_EQ(members.call(61, {qint16{0}}).toInt(), 2);
    EXPECT_EQ(members.get(97, {qint16{0}}).toInt(), 1);
    EXPECT_EQ(members.get(8).toInt(), 1);
    EXPECT_TRUE(members.call(59, {qint16{1}}).toBool());
    members.call(72);
    EXPECT_EQ(control().maxAlarms(), 1);
}

TEST_F(ThresholdWireTest, MaxAlarmsReadsZeroAboveSix)
{
    configure("nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
              "node.0.status.10 = 1\nnode.0.status.12 = 2\nnode.0.status.13 = 1\n");
    ASSERT_EQ(control().Open("QMA/0001", 1), 0);
    // Six bits in module 1 and one in module 2 make seven alarms. maxAlarms() then answers 0,
    // while the running total of the second module still shows 7.
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0x3F));
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 2, 0x01));
    // The masks were changed inside the simulator after the opening, so the control has to ask for
    // them again.
    control().updateAlarmMask();
    EXPECT_EQ(control().maxAlarms(), 0);
    EXPECT_EQ(control().getAlarmMax(1), 7);
}

TEST_F(ThresholdWireTest, RadioSaveOfModuleZeroGoesToEveryModule)
{
    open(kRadioNetwork);
    control().setAlarmActiveChannel(1, 0, 1);
    control().setAlarmLevel(1, 0, 300);
    control().saveThreshold(0);
    const std::vector<std::string> packets = parameterPackets();
    // Mask, six slots of two, commit; then the mask query of each module.
    ASSERT_EQ(packets.size(), 14u + 3u);
    // Characters 9 to 13 are the two bytes after "0D 0A 03 ". All fourteen packets of the save
    // carry the same pair, so each slot is sent once and not once per module.
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_EQ(packets[i].substr(9, 5), "02 42") << packets[i];
    EXPECT_EQ(packets[0], packet(2, 0x42, 0, 0x14, 0, 1));
    // The queries do address modules singly: module 1 with 00 00, module 2 with 01 02 and module 3
    // with 02 02.
    EXPECT_EQ(packets[14], kMaskQuery);
    EXPECT_EQ(packets[15], packet(1, 2, 0x13, 1, 0, 0));
    EXPECT_EQ(packets[16], packet(2, 2, 0x13, 1, 0, 0));
    for (int module = 1; module <= 3; ++module)
        EXPECT_EQ(thresholds_.threshold(0, module, 1), (ThresholdSim::Slot{300, 0, 0, 1})) << module;
    // One active slot in each of three modules.
    EXPECT_EQ(control().maxAlarms(), 3);

    sim().clearWireLog(0);
    // Reading has no counterpart to the save for all modules: 0 is refused before a packet goes
    // out.
    EXPECT_FALSE(control().readThreshold(0));
    EXPECT_TRUE(parameterPackets().empty());
}

TEST_F(ThresholdWireTest, RadioMasksAreAnsweredByTheHostsModulePosition)
{
    open(kRadioNetwork);
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0x03));
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 2, 0x01));
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 3, 0x07));
    control().updateAlarmMask();
    EXPECT_EQ(control().maxAlarms(), 6);
    const int masks[] = {0x03, 0x01, 0x07};
    // Running totals of the set bits: 0x03 has two, 0x01 adds one and 0x07 adds three, giving 2, 3
    // and 6. The last equals maxAlarms(). Masks are looked up by position from 0, so module 1 is
    // at 0.
    const int maxima[] = {2, 3, 6};
    for (qint16 m = 0; m < 3; ++m) {
        EXPECT_EQ(control().getAlarmMask(m), masks[m]) << m;
        EXPECT_EQ(control().getAlarmMax(m), maxima[m]) << m;
    }
}

TEST_F(ThresholdWireTest, AFailingQueryEndsTheMaskReadingWithItsModule)
{
    const int faults[] = {ZV_ACK_TAIL_SWAPPED, ZV_ACK_SHORT};
    for (const int fault : faults) {
        SCOPED_TRACE(fault);
        open(kRadioNetwork);
        ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0x03));
        ASSERT_TRUE(thresholds_.setAlarmMask(0, 2, 0x01));
        ASSERT_TRUE(thresholds_.setAlarmMask(0, 3, 0x07));
        control().updateAlarmMask();
        // The first reading gave known masks. New ones are now planted in modules 1 and 2 and the
        // query of module 2 is made to fail, so old and new values can be told apart afterwards.
        ASSERT_TRUE(thresholds_.setAlarmMask(0, 1, 0x0F));
        ASSERT_TRUE(thresholds_.setAlarmMask(0, 2, 0x3F));
        ASSERT_TRUE(thresholds_.setModuleAckFault(0, 2, fault, false));
        // Runs the reading as a synchronous job, because the test needs its result code.
        const auto outcome = control().runSynchronous([this] {
            return iozelvark::IOZelvark::JobOutcome{control().alarms().exchange().readAlarmMasks(control().moduleLinked()), {}};
        });
        EXPECT_EQ(outcome.result, -2);
        // Module 1 answered before the fault and has its new mask with four bits. Modules 2 and 3
        // keep the masks of the first reading, and the total counts module 1 only.
        EXPECT_EQ(control().getAlarmMask(0), 0x0F);
        EXPECT_EQ(control().getAlarmMax(0), 4);
        EXPECT_EQ(control().getAlarmMask(1), 0x01);
        EXPECT_EQ(control().getAlarmMask(2), 0x07);
        EXPECT_EQ(control().maxAlarms(), 4);
    }
}

TEST_F(ThresholdWireTest, RadioReadOfARemoteModuleFillsItsOwnTable)
{
    open(kRadioNetwork);
    // Simulator slot 2 is index 1 in the control's table. On the radio network module 2 fills
    // table 2, not table 1, and table 0 must stay empty.
    ASSERT_TRUE(thresholds_.setThreshold(0, 2, 2, {1000, 9, 0, 1}));
    ASSERT_TRUE(thresholds_.setAlarmMask(0, 2, 0x02));
    ASSERT_TRUE(control().readThreshold(2));
    EXPECT_EQ(control().getAlarmLevel(2, 1), 1000);
    EXPECT_EQ(control().getAlarmCount(2, 1), 9);
    EXPECT_TRUE(control().getAlarmActiveChannel(2, 1));
    EXPECT_EQ(control().getAlarmLevel(0, 1), 0);
    const std::vector<std::string> packets = parameterPackets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0], packet(1, 2, 0x13, 1, 0, 1));
}

}  // namespace
