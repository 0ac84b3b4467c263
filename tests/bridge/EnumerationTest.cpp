/*
 * Runs whole bus enumerations against the simulator and checks what they leave behind: the posted
 * WEPM_DEVICES message, the device list, the log texts and the frames seen on the wire. A test
 * describes the bus as text, may then arrange faults or status words on the simulator, and only
 * after that enumerates, because the probe reads whatever is set at that moment. List positions
 * follow node numbers, so a node that is not an instrument leaves a gap instead of moving later
 * ones up.
 */
#include "shared/BridgeMessages.h"
#include "standin/exports/SimControl.h"
#include "tests/bridge/BridgeFixture.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using shared::DevicesInfoLink;
using shared::WEPM_DEVICES;
using zvtest::MessageSink;
using zvtest::Simulator;

class EnumerationTest : public zvtest::BridgeFixture {
protected:
    // Keeps the posting order and any duplicates, so comparing the result with a one-element
    // vector also fails when the message is missing or posted twice.
    std::vector<MessageSink::Message> devicesMessages(const std::vector<MessageSink::Message>& messages) const
    {
        std::vector<MessageSink::Message> kept;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(kept),
                     [](const auto& m) { return m.message == WEPM_DEVICES; });
        return kept;
    }

    // Matches a whole log text, not a part of it; leading and trailing blanks count.
    bool logged(const std::vector<MessageSink::Message>& messages, const std::string& text) const
    {
        const auto texts = logTexts(messages);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

struct Entry {
    std::uint32_t flags;
    std::uint32_t state;
};

// One bus and its expected result. `arrange` runs after the bus is configured and before the
// enumeration; `count` is checked both in the posted message and in the list.
struct Case {
    const char* name;
    std::string bus;
    std::function<void(const Simulator&)> arrange;
    std::int64_t count;
    std::map<int, Entry> listed;  // every other position must be empty
};

// The instrument sits at node 1 behind a foreign node, so a list that packed its entries would
// show it at position 0 and fail.
const std::string kForeignThenInstrument = "nodes = 2\nnode.0.foreign = 1\nnode.1.model = 194\nnode.1.serial = QM3/7001";
const std::string kOneInstrument = "nodes = 1\nnode.0.model = 194";

TEST_F(EnumerationTest, BusesGiveTheirDeviceLists)
{
    const auto none = [](const Simulator&) {};
    // Three outcomes are told apart. A usable instrument has flags 0x12 (0x52 with the radio on)
    // and a state taken from its status. One whose identity or version text is unfit still counts
    // but shows only 0x02 and state 0. One that gives no ping or no valid status is not counted,
    // and its position stays zero.
    const Case cases[] = {
        {"no node", "nodes = 0", none, 0, {}},
        {"another FTDI product, then an instrument", kForeignThenInstrument, none, 1, {{1, {0x12, 2}}}},
        {"radio on", kForeignThenInstrument, [](const Simulator& s) { s.setStatusWord(1, 10, 1); }, 1, {{1, {0x52, 2}}}},
        {"FTDI serial one character off", kOneInstrument + "\nnode.0.usb.serial = 12345678", none, 0, {}},
        {"model 200", "nodes = 1\nnode.0.model = 200", none, 0, {}},
        {"acquiring", kOneInstrument, [](const Simulator& s) { s.setStatusWord(0, 3, 1); }, 1, {{0, {0x12, 5}}}},
        {"recording into memory", kOneInstrument,
         [](const Simulator& s) { s.setStatusWord(0, 3, 1); s.setStatusWord(0, 4, 1); }, 1, {{0, {0x12, 7}}}},
        {"serial with a control byte", kOneInstrument,
         [](const Simulator& s) { s.setFault(0, ZV_FAULT_IDENTITY_BYTE, 0x0D, false); }, 1, {{0, {0x02, 0}}}},
        {"serial cut short", kOneInstrument, [](const Simulator& s) { s.cutReply(0, 2, 2, 10); }, 1, {{0, {0x02, 0}}}},
        {"version padded with NULs", kOneInstrument,
         [](const Simulator& s) { s.setFault(0, ZV_FAULT_VERSION_LENGTH, 12, false); }, 1, {{0, {0x02, 0}}}},
        {"silent ping", kOneInstrument, [](const Simulator& s) { s.cutReply(0, 1, 0, 0); }, 0, {}},
        {"short status", kOneInstrument, [](const Simulator& s) { s.cutReply(0, 20, 2, 40); }, 0, {}},
        {"status sum always wrong", kOneInstrument,
         [](const Simulator& s) { s.setFault(0, ZV_FAULT_STATUS_SUM, 1, true); }, 0, {}},
        {"site block count 2", kOneInstrument,
         [](const Simulator& s) { s.setFault(0, ZV_FAULT_SECTOR_COUNT, 2, false); }, 1, {{0, {0x12, 2}}}},
        {"stream pending at the probe", kOneInstrument,
         [](const Simulator& s) { s.setFault(0, ZV_FAULT_PENDING_STREAM, 3000, false); }, 1, {{0, {0x12, 2}}}},
    };
    for (const Case& c : cases) {
        // All cases run in one test body, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        configureBus(c.bus);
        c.arrange(sim());
        const auto messages = enumerate();
        // The last value is 0 because no case has an instrument held through the program;
        // HeldInstrumentTest covers a value of 1.
        const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, c.count, 0}};
        EXPECT_EQ(devicesMessages(messages), expected);
        const DevicesInfoLink list = currentList();
        EXPECT_EQ(list.count, static_cast<std::uint32_t>(c.count));
        // Walks all 64 positions, not just the listed ones, so an entry at a wrong position or one
        // left from the previous case is caught.
        for (int i = 0; i < 64; ++i) {
            const auto found = c.listed.find(i);
            const Entry entry = found == c.listed.end() ? Entry{0, 0} : found->second;
            EXPECT_EQ(list.flags[static_cast<std::size_t>(i)], entry.flags) << "position " << i;
            EXPECT_EQ(list.state[static_cast<std::size_t>(i)], entry.state) << "position " << i;
        }
    }
}

TEST_F(EnumerationTest, EmptyPositionsAreAllZeroAndTextsAreInReadingOrder)
{
    configureBus(kForeignThenInstrument);
    const auto messages = enumerate();
    const DevicesInfoLink list = currentList();

    // Clears the one expected entry and the count in a copy. What remains must equal a
    // value-initialised list byte for byte, which also covers fields that no other check reads by
    // name.
    DevicesInfoLink emptyOnly = list;
    const DevicesInfoLink empty{};
    bridge::DeviceLists::clearEntry(emptyOnly, 1);
    emptyOnly.count = 0;
    EXPECT_EQ(std::memcmp(&emptyOnly, &empty, sizeof empty), 0) << "nothing outside position 1";

    EXPECT_EQ(serialOf(list, 1), "QM3/7001");
    EXPECT_EQ(versionOf(list, 1), "ZELVARK 194 FIRMWARE V4.20 14 oct 2015");
    EXPECT_EQ(list.moduleLinked[1], 1);
    EXPECT_EQ(list.linkHandle[1], 0u);
    // The site text is compared at its full width of 22 characters: "SITE 2" and 16 blanks.
    EXPECT_EQ(std::string(list.site[1].site.data(), 22), "SITE 2                ");
    EXPECT_TRUE(sim().wireEvents(0).empty()) << "another product is never opened";
    // The log line joins the raw fields without trimming: 16 serial characters, then 40 of version
    // text, whose 38 visible characters are followed by two blanks. versionOf above gives the same
    // text without those blanks.
    const std::string identity = std::string(list.serial[1].data(), 16) + "ZELVARK 194 FIRMWARE V4.20 14 oct 2015  ";
    EXPECT_TRUE(logged(messages, identity));
}

TEST_F(EnumerationTest, InstrumentInterfaceWithAnotherSerialIsNeverTouched)
{
    // Model 194 would answer as an instrument, but the USB serial differs. An empty wire log shows
    // that the choice is made before the node is opened.
    configureBus(kOneInstrument + "\nnode.0.usb.serial = 12345678");
    enumerate();
    EXPECT_TRUE(sim().wireEvents(0).empty());
}

TEST_F(EnumerationTest, SiteBlockWithoutTitleGivesTheDefaultTexts)
{
    configureBus(kOneInstrument);
    sim().setFault(0, ZV_FAULT_SITE_UNTITLED, 1, false);
    enumerate();
    // Compares the whole entry with the defaults, so no byte of the untitled block may show
    // through.
    EXPECT_EQ(currentList().site[0], shared::NameData::defaults());
}

TEST_F(EnumerationTest, WrongStatusSumIsAskedTwiceThenTheInstrumentIsDropped)
{
    configureBus(kOneInstrument);
    sim().setFault(0, ZV_FAULT_STATUS_SUM, 1, false);
    const auto messages = enumerate();

    const auto frames = received(0);
    // Exactly two status requests: the first bad sum earns one repeat, and there is no third try.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "20,2"), 2);
    // Being the last frame, the second request also shows that the rest of the probe, such as the
    // identity frames, is skipped once the instrument is dropped.
    EXPECT_EQ(frames.back(), "20,2") << "the answer to the second request is left to the drain";
    EXPECT_EQ(currentList().flags[0], 0u);
    EXPECT_TRUE(logged(messages, " Device not risponse."));
}

TEST_F(EnumerationTest, ProbeSendsTheFramesInOrderAndClosesTheNode)
{
    configureBus(kOneInstrument);
    enumerate();
    // Compared as a whole, so an extra, missing or swapped frame fails. The raw packet sits
    // between the 7,1 and 8,0 commands that precede it and the 13,0 that follows.
    const std::vector<std::string> expected{"20,0", "1,0", "20,2", "7,1", "8,0", "packet 0D 0A 03 00 00 00 24 00 01 0D 0A",
                                            "13,0", "2,2", "2,0"};
    EXPECT_EQ(received(0), expected);
    EXPECT_EQ(sim().wireEvents(0).back(), "close");
}

TEST_F(EnumerationTest, ProgramEightLogsEveryNode)
{
    // A foreign node is used on purpose: this log covers nodes that the device list leaves out.
    configureBus("nodes = 1\nnode.0.foreign = 1\nnode.0.usb.location = 0x2A");
    bridge().setProgram(8, 0, 0);
    const auto texts = logTexts(enumerate());
    // The complete log of the run, so no other line may appear. Numbers are lower-case hexadecimal
    // without padding: location 0x2A is logged as 0x2a.
    const std::vector<std::string> expected{
        "********************************", "Dev:          0", "Flags:        0x0", "Type:         0x5",
        "ID:           0x4036001", "LocId:        0x2a", "SerialNumber: A50285B0", "Description:  FT232R USB UART",
        "********************************"};
    EXPECT_EQ(texts, expected);
}

TEST_F(EnumerationTest, OnlyTheFirst64NodesOfALongerBusAreUsed)
{
    // Nodes 0 to 62 are foreign and 63 to 69 are instruments. Of these seven only node 63, at the
    // last of the 64 positions, may be counted, hence the expected count of 1.
    std::string bus = "nodes = 70\n";
    for (int i = 0; i < 63; ++i)
        bus += "node." + std::to_string(i) + ".foreign = 1\n";
    for (int i = 63; i < 70; ++i)
        bus += "node." + std::to_string(i) + ".model = 194\n";
    configureBus(bus);
    const auto messages = enumerate();

    const std::vector<MessageSink::Message> expected{{WEPM_DEVICES, 1, 0}};
    EXPECT_EQ(devicesMessages(messages), expected);
    EXPECT_EQ(currentList().flags[63], 0x12u);
    // Nodes past the limit must not even be opened, as opening one would leave a wire event.
    for (int node = 64; node < 70; ++node)
        EXPECT_TRUE(sim().wireEvents(node).empty()) << "node " << node;
}

}  // namespace
