/*
 * Drives the bridge against a simulated instrument bus and checks opening, header reading, lookup
 * and closing by slot or by serial. A test describes its bus as text, has the bridge enumerate it,
 * makes its calls and then compares return values, posted messages, the current device list and
 * the simulator's wire traffic. Taking messages empties the sink, so what an earlier step posted
 * has to be taken before the step under test. Status words are set between configuring and
 * enumerating, while faults are injected once the slot is open.
 */
#include "shared/BridgeMessages.h"
#include "shared/IdentityMarker.h"
#include "standin/exports/SimControl.h"
#include "tests/bridge/BridgeFixture.h"

#include <algorithm>
#include <cstring>
#include <future>

namespace {

using shared::WEPM_CLOSE;
using shared::WEPM_DEVICES;
using shared::WEPM_OPEN;
using zvtest::MessageSink;

// Same 32 bits as -1, so a failed open of slot -1 and a close that names no single slot carry the
// same first value.
constexpr std::uint32_t kAllSlots = 0xFFFFFFFF;

class SlotLinkTest : public zvtest::BridgeFixture {
protected:
    void listBus(const std::string& bus)
    {
        configureBus(bus);
        enumerate();
    }

    // Opens the slot and clears what the opening left on the wire and in the sink.
    void openSlot(int slot)
    {
        // A failed ASSERT leaves just this helper. The calling test records the failure and goes
        // on with a slot that is not open.
        ASSERT_EQ(bridge().openUSB_(slot), 0);
        sink().take();
        sim().clearWireLog(slot);
    }

    std::vector<std::uint8_t> headerRegion(int slot)
    {
        // The region starts 0x4000 bytes into the image. Returning a copy keeps the bytes
        // comparable after a later read overwrites the slot's image.
        const auto& image = bridge().slot(slot).headerImage;
        return std::vector<std::uint8_t>(image.begin() + 0x4000, image.end());
    }

    // Takes the whole sink, so messages of other kinds posted in the same stretch are gone
    // afterwards as well.
    std::vector<std::string> loggedTexts() { return logTexts(sink().take()); }
};

const std::string kTwoInstruments = "nodes = 2\nnode.0.model = 194\nnode.1.model = 192";

TEST_F(SlotLinkTest, OpeningAListedInstrumentMarksItOpen)
{
    listBus(kTwoInstruments);
    // Enumerating talks to the node too. Clearing its log here leaves the opening's own traffic
    // for the comparison below.
    sim().clearWireLog(1);
    EXPECT_EQ(bridge().openUSB_(1), 0);

    const std::vector<MessageSink::Message> expected{{WEPM_OPEN, 1, 0}};
    EXPECT_EQ(sink().take(WEPM_OPEN), expected);
    // An open slot has bit 0x20 set: 0x32 here, and 0x12 again after the close in ClosingBySerial.
    EXPECT_EQ(currentList().flags[1], 0x32u);
    EXPECT_EQ(currentList().openCount, 1u);
    EXPECT_EQ(received(1), (std::vector<std::string>{"20,0", "1,0", "20,2"}));
}

TEST_F(SlotLinkTest, OpenFailuresReportTheirResults)
{
    struct Case {
        const char* name;
        std::string bus;
        bool heldElsewhere;
        std::int32_t slot;
        std::int32_t result;
        std::vector<MessageSink::Message> posted;
    };
    // The failures differ in what they post. Slots outside 0 to 63 give -1 and a device message
    // with the two listed nodes, slot 5 is in range but has no node and gives 1 without a device
    // message, and model 200 ends in a close message instead of an open one.
    const Case cases[] = {
        {"held by another process", kTwoInstruments, true, 0, 3, {{WEPM_OPEN, 0, 1}}},
        {"model 200", "nodes = 1\nnode.0.model = 200", false, 0, 17, {{WEPM_CLOSE, 0, 0}}},
        {"negative slot", kTwoInstruments, false, -1, 3, {{WEPM_OPEN, kAllSlots, -1}, {WEPM_DEVICES, 2, 0}}},
        {"slot above 63", kTwoInstruments, false, 64, 3, {{WEPM_OPEN, 64, -1}, {WEPM_DEVICES, 2, 0}}},
        {"slot without a node", kTwoInstruments, false, 5, 3, {{WEPM_OPEN, 5, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listBus(c.bus);
        // Set after listing, so the node is already in the list when the open fails.
        if (c.heldElsewhere)
            sim().setHeldElsewhere(0, true);
        EXPECT_EQ(bridge().openUSB_(c.slot), c.result);
        std::vector<MessageSink::Message> posted;
        // Keeps the posting order but drops other kinds, such as log texts, which the table does
        // not list.
        for (const auto& m : sink().take())
            if (m.message == WEPM_OPEN || m.message == WEPM_CLOSE || m.message == WEPM_DEVICES)
                posted.push_back(m);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(currentList().openCount, 0u);
    }
}

TEST_F(SlotLinkTest, HeaderRegionIsReadWholeIntoTheSlotImage)
{
    listBus(kTwoInstruments);
    openSlot(0);
    std::vector<std::uint8_t> expected = sim().headerRegion(0, 0);
    // 64 sectors of 512 bytes are 32768 bytes, so the slot image has to end at 0x4000 + 0x8000 =
    // 0xC000 for the regions to match.
    ASSERT_EQ(expected.size(), 64u * 512u);

    EXPECT_EQ(bridge().getHeaderFileZV(0, 0), 0);
    const std::vector<std::uint8_t> region = headerRegion(0);
    EXPECT_TRUE(std::equal(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end(), region.begin()));
    // Descriptors the instrument left empty get their defaults; everything else is as sent.
    const std::size_t table = 0x400;
    // Takes bytes 12 to 19 of descriptors 3 to 15 from the result itself, so the whole-region
    // comparison cannot fail on them. Descriptor 9 is therefore checked by value further down.
    for (std::size_t d = 3; d < 16; ++d) {
        std::copy_n(region.begin() + static_cast<std::ptrdiff_t>(table + d * 32 + 12), 8,
                    expected.begin() + static_cast<std::ptrdiff_t>(table + d * 32 + 12));
    }
    EXPECT_EQ(region, expected);
    const std::uint8_t* descriptor9 = region.data() + table + 9 * 32;
    // Each 16-bit word is stored low byte first, with the high word leading: 2200000 is
    // 0x002191C0, so the words 0x0021 and 0x91C0 become 21 00 C0 91.
    EXPECT_EQ(std::vector<std::uint8_t>(descriptor9 + 12, descriptor9 + 20),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0x21, 0x00, 0xC0, 0x91}))
        << "65535 and 2200000, high word first";
    EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"Lock getHeaderFileZV", "Unlock getHeaderFileZV"}));
}

TEST_F(SlotLinkTest, BadHeaderRepliesAreRefusedWithTheLockLeft)
{
    // One injected fault with its value and the result the header read must return for it.
    struct Case {
        const char* name;
        int fault;
        int value;
        std::int32_t result;
    };
    const Case cases[] = {
        {"65 sectors", ZV_FAULT_SECTOR_COUNT, 65, 35},
        {"0 sectors", ZV_FAULT_SECTOR_COUNT, 0, 35},
        {"another marker", ZV_FAULT_SECTOR_MARKER, 'X' | 'Y' << 8, 35},
        {"no identity marker", ZV_FAULT_HEADER_UNMARKED, 1, 47},
    };
    listBus(kTwoInstruments);
    openSlot(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh in every round, because the slot stays open and an earlier fault may have
        // changed its image.
        const std::vector<std::uint8_t> before = bridge().slot(0).headerImage;
        sim().setFault(0, c.fault, c.value, false);
        EXPECT_EQ(bridge().getHeaderFileZV(0, 0), c.result);
        EXPECT_EQ(loggedTexts(), (std::vector<std::string>{"Lock getHeaderFileZV", "Unlock getHeaderFileZV"}));
        // A bad sector count must be refused before anything is stored. For the other faults the
        // test makes no statement about the image.
        if (c.fault == ZV_FAULT_SECTOR_COUNT) {
            EXPECT_EQ(bridge().slot(0).headerImage, before) << "nothing written";
        }
        // Locking on this thread would prove nothing with a recursive mutex, so another thread
        // tries. If the lock were still held, get() would block and the test would hang instead of
        // failing.
        auto other = std::async(std::launch::async, [&] {
            const std::lock_guard guard(bridge().fileLock());
            return true;
        });
        EXPECT_TRUE(other.get()) << "another thread takes the file lock";
    }
    EXPECT_EQ(bridge().getHeaderFileZV(0, 5), 6) << "above the instrument's partitions";
    EXPECT_EQ(bridge().getHeaderFileZV(0, -1), 6);
    EXPECT_EQ(bridge().getHeaderFileZV(1, 0), 1) << "a slot that was not opened";
}

TEST_F(SlotLinkTest, HeaderDataShowsTheAdjustedStatus)
{
    // Configures and enumerates separately instead of using listBus(), because the status words
    // have to be in place before the bridge reads the node.
    configureBus(kTwoInstruments);
    const std::pair<int, int> words[] = {{2, 200}, {3, 0}, {5, 1}, {6, 2}, {7, 0}, {8, 1}, {19, 4}, {12, 0}, {15, 4}};
    for (const auto& [word, value] : words)
        sim().setStatusWord(0, word, value);
    enumerate();
    openSlot(0);

    std::array<std::uint8_t, 288> record{};
    // The 0xEE fill makes untouched bytes recognisable, so the last check can tell where writing
    // stopped.
    record.fill(0xEE);
    EXPECT_EQ(bridge().readHeaderDataFromFile(0, record.data()), 0);
    const auto u32 = [&](std::size_t at) { std::uint32_t v; std::memcpy(&v, record.data() + at, 4); return v; };
    const auto u16 = [&](std::size_t at) { std::uint16_t v; std::memcpy(&v, record.data() + at, 2); return v; };
    EXPECT_EQ(u32(0), 0u) << "no address";
    EXPECT_EQ(u32(4), 200u);
    // Words 5, 6 and 7 are 1, 2 and 0, word 8 is 1 and word 19 is 4, which gives 3 * 3 + 1 + 4 =
    // 14 channels.
    EXPECT_EQ(u16(8), 3 * (1 + 2 + 0) + 1 + 4) << "word 1, the channels";
    // Word 12 was set to 0 and is raised to 1. The eight zero bytes from offset 28 are the tables
    // of that one module.
    EXPECT_EQ(u16(18), 1) << "word 12, at least one module";
    EXPECT_EQ(u16(24), 4) << "word 15";
    EXPECT_TRUE(std::all_of(record.begin() + 28, record.begin() + 36, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(record.begin() + 36, record.end(), [](std::uint8_t b) { return b == 0xEE; }))
        << "nothing past one module's tables";
}

TEST_F(SlotLinkTest, OutOfRangeSlotsChangeNothing)
{
    listBus(kTwoInstruments);
    // The nearest values on either side of the valid range 0 to 63. The fill patterns must survive
    // both.
    for (const std::int32_t slot : {-1, 64}) {
        std::array<char, 16> serial;
        serial.fill('?');
        bridge().getSerialNumber(slot, serial.data());
        EXPECT_TRUE(std::all_of(serial.begin(), serial.end(), [](char c) { return c == '?'; })) << slot;
        std::array<std::uint8_t, 64> record;
        record.fill(0xEE);
        bridge().readHeaderDataFromFile(slot, record.data());
        EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0xEE; })) << slot;
        EXPECT_EQ(bridge().setTimerZV(slot, 1), 0);
        EXPECT_EQ(bridge().setHandleBufferVolt(static_cast<std::int16_t>(slot), 0, record.data()), 0);
    }
    EXPECT_EQ(bridge().setHandleBufferVolt(0, 64, nullptr), 0);
    std::array<char, 16> serial{};
    // The counterpart for a valid slot: the same call does fill the buffer.
    bridge().getSerialNumber(1, serial.data());
    EXPECT_EQ(std::string(serial.data(), 8), "QMA/1002");
}

TEST_F(SlotLinkTest, SamplesAndLookupsBySerial)
{
    configureBus(kTwoInstruments);
    sim().setStatusWord(1, 3, 1);
    sim().setStatusWord(1, 17, 2);
    sim().setStatusWord(1, 18, 5);
    enumerate();
    const shared::DevicesInfoLink list = currentList();
    // Built with an explicit length of 16, which adds the terminating zero that c_str() needs
    // below.
    const std::string serial(list.serial[1].data(), 16);

    // Word 17 is the high half and word 18 the low half: 2 * 65536 + 5 = 131077.
    EXPECT_EQ(bridge().getSamples(serial.c_str()), 2 * 65536 + 5);
    EXPECT_EQ(bridge().getSamples("QM3/9999        "), 0);
    EXPECT_EQ(bridge().getSamples(nullptr), 0);
    // -1 means listed but not open, -2 not listed at all.
    EXPECT_EQ(bridge().findDeviceSlot(serial.c_str()), -1) << "listed, not open";
    EXPECT_EQ(bridge().findDeviceSlot("QM3/9999"), -2);
    EXPECT_EQ(bridge().setLinkHandle(serial.c_str(), 77), 2);
    EXPECT_EQ(currentList().linkHandle[1], 77u);
    EXPECT_EQ(currentList().linkHandle[0], 0u);
}

TEST_F(SlotLinkTest, ClosingBySerial)
{
    listBus(kTwoInstruments);
    openSlot(1);
    const shared::DevicesInfoLink list = currentList();

    // One character short of a full serial is ignored without a message, whereas a full
    // 16-character serial that is not listed still posts a close for all slots.
    bridge().closeUSB("QMA/1002       ");
    EXPECT_TRUE(sink().take().empty()) << "15 characters: nothing";

    bridge().closeUSB(std::string(list.serial[1].data(), 16).c_str());
    EXPECT_EQ(sink().take(WEPM_CLOSE), (std::vector<MessageSink::Message>{{WEPM_CLOSE, 1, 0}}));
    EXPECT_EQ(currentList().flags[1], 0x12u);
    EXPECT_EQ(currentList().openCount, 0u);
    EXPECT_EQ(sim().wireEvents(1).back(), "close");

    bridge().closeUSB("QM3/NOT LISTED  ");
    EXPECT_EQ(sink().take(WEPM_CLOSE), (std::vector<MessageSink::Message>{{WEPM_CLOSE, kAllSlots, 0}}));
}

TEST_F(SlotLinkTest, ClosingEverythingClosesTheOpenedNodesQuietly)
{
    listBus(kTwoInstruments);
    openSlot(0);
    openSlot(1);
    std::vector<int> hooked;
    // Records which slots pass through the hook and in which order.
    bridge().closeHooks().finishDownload = [&](int slot) { hooked.push_back(slot); };

    bridge().closeUSB(nullptr);
    // Taken without a filter, so a close message per slot or a log text would fail the comparison.
    EXPECT_EQ(sink().take(), (std::vector<MessageSink::Message>{{WEPM_CLOSE, kAllSlots, 0}}));
    EXPECT_EQ(hooked, (std::vector<int>{0, 1}));
    EXPECT_EQ(currentList().openCount, 0u);
    EXPECT_EQ(bridge().getHeaderFileZV(0, 0), 1);
}

}  // namespace
