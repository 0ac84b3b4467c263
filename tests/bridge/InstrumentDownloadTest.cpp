// The bridge's download of a partition from the simulated instrument, through the D2XX layer
// as the program's bridge drives it: enumeration, openUSB_, the record's flag 0x01, then
// startDownloadZV.

#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "shared/BridgeMessages.h"
#include "shared/ByteOrder.h"
#include "standin/exports/SimControl.h"
#include "tests/bridge/BridgeFixture.h"
#include "tests/bridge/DownloadPosted.h"
#include "tests/support/SimMemory.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zvtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using Partition = SimMemory::Partition;

constexpr int kSlot = 0;
// Blank-padded to 16 characters, the form in which the bridge is handed a serial; the bus text
// gives it without the padding.
constexpr const char* kSerial = "QM3/2001        ";
constexpr std::size_t kSector = 512;
// Only a failing wait lasts this long; the others end as soon as their condition holds.
constexpr auto kWorkerLimit = std::chrono::seconds(60);

// Does no range check: from + count must not exceed the size of `bytes`.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count)
{
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

class InstrumentDownloadTest : public BridgeFixture {
protected:
    // Brings the bridge to the point where a download can start. The clock and the folder are set
    // first because the file's name and place depend on them; opening needs the enumerated list.
    void SetUp() override
    {
        BridgeFixture::SetUp();
        ASSERT_TRUE(memory_.loaded());
        configureBus("nodes = 1\nnode.0.model = 194\nnode.0.serial = QM3/2001");
        clock_.setSystemNow(localTime(2014, 3, 7, 9, 5, 0));
        bridge().setClock(clock_);
        bridge().setPathFile(dir_.path().toUtf8().constData(), nullptr, nullptr, nullptr);
        enumerate();
        ASSERT_EQ(bridge().openUSB_(kSlot), 0);
        shared::DevicesInfoLink list = currentList();
        // Added to the flags of the enumeration, which stay in place.
        list.flags[kSlot] |= 0x01;
        bridge().setDevicesInfoLink(&list);
        // Drops the messages and frames of the preparation, so the tests can compare complete
        // sequences of the download alone.
        sink().take();
        sim().clearWireLog(0);
    }

    void TearDown() override
    {
        // A test that fails early may leave the instrument holding a block under a slowed clock.
        // Both are undone before destroyDLL, which waits for the worker and would otherwise be
        // stuck.
        sim().setTimeScale(1000);
        memory_.releaseRange(0);
        bridge().destroyDLL();
    }

    // The messages posted so far, without log lines and the worker-started status.
    std::vector<Posted> posted()
    {
        // Taking empties the sink, so the messages are gathered in `posted_` and every call
        // returns the whole history since SetUp.
        for (const MessageSink::Message& m : sink().take()) {
            // Status 46 has to go, as waitForWorker takes any status message for a failure and
            // would see the start of the worker as its end.
            if (m.message != shared::WEPM_LOG && !(m.message == shared::WEPM_STATUS && m.lParam == 46))
                posted_.push_back({m.message, m.wParam, m.lParam});
        }
        return posted_;
    }

    // Waits for the worker's end: the record back at idle after its last message (kind 4, kind 1,
    // an abort's kind 5 or a failed block's status).
    void waitForWorker()
    {
        // A failed assertion in a helper leaves only the helper; the calling test goes on with its
        // own checks.
        ASSERT_TRUE(platform::pumpUntil(
            [&] {
                const std::vector<Posted> all = posted();
                const bool ended = std::any_of(all.begin(), all.end(), [](const Posted& p) {
                    return p.message == shared::WEPM_DOWNLOAD && (p.wParam == 1 || p.wParam == 4 || p.wParam == 5);
                });
                const bool failed = std::any_of(all.begin(), all.end(), [](const Posted& p) {
                    return p.message == shared::WEPM_STATUS;
                });
                // Both parts are needed: the record is also idle before the worker starts, and the
                // last message can be seen before the record is back at idle.
                return (ended || failed) && bridge().download().record(kSlot).state == 0;
            },
            kWorkerLimit));
    }

    // The partition is set before the start, because the worker reads its header first. A return
    // value of 0 says only that the request was taken; the outcome arrives in messages.
    void run(const Partition& partition, std::int16_t number = 1)
    {
        ASSERT_TRUE(memory_.setPartition(0, number, partition));
        ASSERT_EQ(bridge().startDownloadZV(kSerial, number), 0);
        waitForWorker();
    }

    // Starts a download whose second block waits at the instrument, with the simulated clock
    // slowed so that the bridge's read of it does not time out meanwhile.
    void startHeld(const Partition& partition)
    {
        ASSERT_TRUE(memory_.setPartition(0, 1, partition));
        // The 1 lets the first block through and holds the second, so one block of 65536 bytes has
        // been delivered when this helper returns.
        ASSERT_TRUE(memory_.setRangeFault(0, ZV_RANGE_HOLD, 1));
        ASSERT_TRUE(sim().setTimeScale(0.001));
        ASSERT_EQ(bridge().startDownloadZV(kSerial, 1), 0);
        ASSERT_TRUE(platform::pumpUntil([&] { return memory_.rangeState(0).held; }, kWorkerLimit));
    }

    // The frames and packets of the transfers, from the first 41,1 on.
    std::vector<std::string> transferWire() const
    {
        // Gives an empty list if no 41,1 was sent, which is how the refusal tests show that no
        // transfer began.
        const std::vector<std::string> all = received(0);
        return {std::find(all.begin(), all.end(), "41,1"), all.end()};
    }

    std::vector<std::string> rangesServed() const
    {
        std::vector<std::string> ranges;
        for (const std::string& event : sim().wireEvents(0)) {
            // Strips the 6 characters of "range " and the 15 of " of partition 1", so "range 0+396
            // of partition 1" gives "0+396". Ranges of other partitions are left out.
            if (event.starts_with("range ") && event.ends_with(" of partition 1"))
                ranges.push_back(event.substr(6, event.size() - 6 - 15));
        }
        return ranges;
    }

    std::vector<std::filesystem::path> files() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path().toStdString())) {
            if (entry.is_regular_file())
                found.push_back(std::filesystem::canonical(entry.path()));
        }
        return found;
    }

    std::filesystem::path onlyFile() const
    {
        const std::vector<std::filesystem::path> found = files();
        // Not fatal, so that a path can be returned; with no file found it is empty and the
        // caller's own checks fail.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::filesystem::path() : found.front();
    }

    std::filesystem::path importRoot() const
    {
        // Throws if the folder does not exist, so it may be called only after a download has made
        // it.
        return std::filesystem::canonical(std::filesystem::path(dir_.path().toStdString()) / "Imported file");
    }

    SimMemory memory_;
    QTemporaryDir dir_;
    platform::ManualClock clock_;
    std::vector<Posted> posted_;
};

TEST_F(InstrumentDownloadTest, PartitionNotWrappedIsCopiedSectorForSector)
{
    // The copy covers 64 + 32 + 300 = 396 sectors: everything before the data and then the written
    // part, not the full length of 1000.
    run({.base = 64, .written = 300, .length = 1000});

    // The packet asks for start 0 and count 0x18C = 396. The sectors arrive in blocks of 128, 128,
    // 128 and 12, and a 41,1 follows each of the four.
    EXPECT_THAT(transferWire(), ElementsAre("41,1", "7,1", "8,0", "packet 0D 0A 04 00 00 00 00 00 00 01 8C 0D 0A", "17,1",
                                            "41,1", "41,1", "41,1", "41,1"));
    const std::filesystem::path file = onlyFile();
    // The slash of the serial becomes a dash, as it would otherwise split the folder name in two.
    EXPECT_EQ(file.parent_path(), importRoot() / "QM3-2001");
    EXPECT_EQ(file.filename(), "Zelvark (1) 07-03-2014 09-05-00.trc");
    const std::vector<std::uint8_t> bytes = fileBytes(file);
    ASSERT_EQ(bytes.size(), 202752u);
    EXPECT_EQ(bytes, memory_.rangeSectors(0, 1, 0, 396));
    // Kind 2 gives the total size, 396 * 512 = 202752, and kind 3 the bytes still to come: each
    // full block takes off 65536, and the last 6144 are the 12 remaining sectors.
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(2, 202752), download(3, 137216), download(3, 71680),
                                      download(3, 6144), download(3, 0), download(4, 0)));
}

TEST_F(InstrumentDownloadTest, WrappedPartitionIsCopiedInTimeOrderWithItsCountsPatched)
{
    run({.base = 64, .written = 1200, .length = 1000, .wrap = 200, .channels = 3});

    // The data start at sector 64 + 32 = 96 and the oldest lie at the wrap, 200 sectors further.
    // So the header part comes first, then 296 up to the end at 1096, then the newest 200 sectors
    // from 96 on.
    EXPECT_THAT(rangesServed(), ElementsAre("0+96", "296+800", "96+200"));
    std::vector<std::uint8_t> file = fileBytes(onlyFile());
    std::vector<std::uint8_t> expected = memory_.partitionImage(0, 1);
    ASSERT_EQ(file.size(), 561152u);
    // The counts now describe a full partition in time order. 1000 sectors of 512 bytes, with 3
    // channels of 2 bytes, hold 512000 / 6 = 85333 samples; the 200 sectors before the wrap give
    // 102400 / 6 = 17066.
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), 85333u);
    EXPECT_EQ(shared::readW32(file.data() + 0x4230), 1000u);
    EXPECT_EQ(shared::readW32(file.data() + 0x420C), 17066u);
    // Shows the byte order of these numbers: 85333 is 0x00014D55, stored with its high word first
    // and the low byte first within each word.
    EXPECT_EQ(slice(file, 0x4206, 4), (std::vector<std::uint8_t>{0x01, 0x00, 0x55, 0x4D}));
    // Puts the original bytes back into the three patched fields, so that the comparison after it
    // proves everything else unchanged.
    for (const std::size_t patched : {0x4206u, 0x4230u, 0x420Cu})
        std::copy_n(expected.begin() + patched, 4, file.begin() + patched);
    EXPECT_EQ(file, expected);
    EXPECT_THAT(posted(), Contains(download(2, 561152)));
    EXPECT_EQ(posted().back(), download(4, 0));
}

// A start that the worker must refuse. `code` is the value expected with the message of kind 1;
// `unmarkedHeader` removes the marker from the header.
struct RefusalCase {
    const char* what;
    Partition partition;
    std::int16_t number;
    bool unmarkedHeader;
    std::int64_t code;
};

class InstrumentDownloadRefusalTest : public InstrumentDownloadTest,
                                      public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(InstrumentDownloadRefusalTest, WorkerStopsBeforeReadingAndMakesNoFile)
{
    const RefusalCase& c = GetParam();
    if (c.unmarkedHeader) {
        ASSERT_TRUE(sim().setFault(0, ZV_FAULT_HEADER_UNMARKED, 0, 0));
    }
    // Partitions are numbered 1 to 4; the cases with 0 and 5 ask for one that does not exist, so
    // there is nothing to set up.
    if (c.number >= 1 && c.number <= 4) {
        ASSERT_TRUE(memory_.setPartition(0, c.number, c.partition));
    }
    ASSERT_EQ(bridge().startDownloadZV(kSerial, c.number), 0);
    waitForWorker();

    // The zero size is posted before the header is judged, so it precedes the refusal as well.
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(1, c.code)));
    // Not even the import folder may appear, so a refusal has to come before any folder is made.
    EXPECT_FALSE(std::filesystem::exists(dir_.path().toStdString() + "/Imported file"));
    EXPECT_THAT(transferWire(), ::testing::IsEmpty());
}

// The lambda turns `what` into the test's name, so the texts must be unique and use only letters,
// digits and underscores. The same holds for the other suites below.
INSTANTIATE_TEST_SUITE_P(Partitions, InstrumentDownloadRefusalTest,
                         ::testing::Values(RefusalCase{"nothing_written", {.written = 0, .length = 1000}, 1, false, 5},
                                           RefusalCase{"partition_0", {}, 0, false, 6},
                                           RefusalCase{"above_the_count", {}, 5, false, 6},
                                           RefusalCase{"header_without_marker", {.written = 10, .length = 1000}, 1, true, 47}),
                         [](const auto& info) { return std::string(info.param.what); });

struct BlockFaultCase {
    const char* what;
    int fault;
    int value;
    std::int64_t code;
};

class InstrumentDownloadBlockFaultTest : public InstrumentDownloadTest,
                                         public ::testing::WithParamInterface<BlockFaultCase> {};

TEST_P(InstrumentDownloadBlockFaultTest, BadSecondBlockStopsTheTransferAndKeepsTheFirst)
{
    // The 1 selects the second block, so the first is delivered whole.
    ASSERT_TRUE(memory_.setRangeFault(0, GetParam().fault, 1, GetParam().value));
    run({.base = 64, .written = 300, .length = 1000});

    // 128 sectors are the first block alone; nothing of the bad one may reach the file, not even
    // the sectors that did arrive.
    EXPECT_EQ(fileBytes(onlyFile()), memory_.rangeSectors(0, 1, 0, 128));
    // The status gives the cause and kind 5 ends the transfer, repeating the bytes still missing:
    // 396 - 128 = 268 sectors, or 137216 bytes.
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(2, 202752), download(3, 137216), status(GetParam().code),
                                      download(5, 137216)));
    EXPECT_EQ(transferWire().back(), "17,0");
    EXPECT_THAT(sim().wireEvents(0), Contains("range transfer stopped"));
}

// Two kinds of failure: a head that arrives whole but is not valid gives 35, and too few bytes, in
// head or payload, give 31.
INSTANTIATE_TEST_SUITE_P(Blocks, InstrumentDownloadBlockFaultTest,
                         ::testing::Values(BlockFaultCase{"announcing_129_sectors", ZV_RANGE_COUNT, 129, 35},
                                           BlockFaultCase{"without_marker", ZV_RANGE_UNMARKED, 0, 35},
                                           BlockFaultCase{"short_head", ZV_RANGE_SHORT_HEAD, 0, 31},
                                           BlockFaultCase{"short_payload", ZV_RANGE_SHORT_PAYLOAD, 0, 31}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(InstrumentDownloadTest, SecondStartWhileOneRunsIsRefusedAndTheFirstEndsWhole)
{
    startHeld({.base = 64, .written = 300, .length = 1000});
    ASSERT_EQ(bridge().startDownloadZV(kSerial, 1), 0);
    // The refusal is a message of kind 1 with code 40, since the call itself returns 0. Waiting
    // for it before the release makes sure that the first download was still running.
    ASSERT_TRUE(platform::pumpUntil([&] { return std::ranges::count(posted(), download(1, 40)) == 1; }, kWorkerLimit));
    ASSERT_TRUE(sim().setTimeScale(1000));
    ASSERT_TRUE(memory_.releaseRange(0));
    // The refusal already looks like an end to this wait, so here it is the record's return to
    // idle that shows the first download has finished.
    waitForWorker();

    EXPECT_EQ(std::ranges::count(posted(), download(4, 0)), 1);
    EXPECT_EQ(fileBytes(onlyFile()), memory_.rangeSectors(0, 1, 0, 396));
    // A single range on the wire: the second start never reached the instrument.
    EXPECT_THAT(rangesServed(), ElementsAre("0+396"));
}

TEST_F(InstrumentDownloadTest, AbortOfAnIdleSlotSendsNothingAndStopsARunningOne)
{
    ASSERT_EQ(bridge().abortDownloadZV(kSerial), 0);
    // Waits the full 300 ms, since the absence of a frame can only be shown by giving it time to
    // appear.
    EXPECT_FALSE(platform::pumpUntil([&] { return !received(0).empty(); }, std::chrono::milliseconds(300)));

    startHeld({.base = 64, .written = 300, .length = 1000});
    ASSERT_EQ(bridge().abortDownloadZV(kSerial), 0);
    // The stop frame must go out while the worker is still waiting for the second block, so it is
    // awaited before the clock speeds up. The block is not released; the faster clock lets the
    // pending read run out.
    ASSERT_TRUE(platform::pumpUntil([&] { return std::ranges::count(transferWire(), "17,0") == 1; }, kWorkerLimit));
    ASSERT_TRUE(sim().setTimeScale(1000));
    waitForWorker();

    EXPECT_THAT(posted(), Contains(download(5, 137216)));
    EXPECT_THAT(posted(), Not(Contains(download(4, 0))));
    EXPECT_EQ(fileBytes(onlyFile()), memory_.rangeSectors(0, 1, 0, 128));
}

TEST_F(InstrumentDownloadTest, FileIsNamedByPartitionAndClockAndStaysInsideTheImportFolder)
{
    // A serial of two dots would name the parent folder if it were used as it is. Both bytes of
    // the word are equal, so the swapped storage of the serial does not matter.
    const std::vector<std::uint8_t> dots{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    ASSERT_TRUE(sim().setHeaderBytes(0, 3, 0x1F0, dots));
    run({.base = 64, .written = 10, .length = 1000}, 3);

    const std::filesystem::path file = onlyFile();
    EXPECT_EQ(file.filename(), "Zelvark (3) 07-03-2014 09-05-00.trc");
    // The file has to lie exactly one folder below the import root; a folder called ".." would
    // resolve to a place outside it.
    EXPECT_EQ(file.parent_path().parent_path(), importRoot());
    EXPECT_EQ(fileBytes(file), memory_.partitionImage(0, 3));
}

struct FinishCase {
    const char* what;
    int channels;
    std::uint32_t samples;
};

class InstrumentDownloadFinishTest : public InstrumentDownloadTest,
                                     public ::testing::WithParamInterface<FinishCase> {};

TEST_P(InstrumentDownloadFinishTest, ClosingTheInstrumentFinishesTheOpenFile)
{
    startHeld({.base = 64, .written = 300, .length = 1000, .channels = GetParam().channels});
    // Moves the clock on after the start, so the end time in the header can be told from the start
    // time in the file's name.
    clock_.setSystemNow(localTime(2015, 12, 24, 23, 59, 58));
    bridge().closeUSB(kSerial);
    ASSERT_TRUE(sim().setTimeScale(1000));
    waitForWorker();

    const std::vector<std::uint8_t> file = fileBytes(onlyFile());
    // Fatal, because the checks below read at fixed offsets.
    ASSERT_EQ(file.size(), 128 * kSector);
    // The end time as six little-endian words in BCD: second 58, minute 59, hour 23, day 24, month
    // 12, year 15.
    EXPECT_EQ(slice(file, 0x4220, 12), (std::vector<std::uint8_t>{0x58, 0, 0x59, 0, 0x23, 0, 0x24, 0, 0x12, 0, 0x15, 0}));
    EXPECT_EQ(shared::readU16Le(file.data() + 0x4204), 1);
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), GetParam().samples);
    // The sample count in units of 512, rounded up: 2731 gives 6, and 0 stays 0.
    EXPECT_EQ(shared::readW32(file.data() + 0x4200), (GetParam().samples + 511) / 512);
    const std::vector<std::uint8_t> sent = memory_.rangeSectors(0, 1, 0, 128);
    // Only the part from byte 49146 on is compared, as the header before it has been rewritten by
    // the finish.
    EXPECT_EQ(slice(file, 49146, file.size() - 49146), slice(sent, 49146, sent.size() - 49146));
    EXPECT_THAT(posted(), Contains(Posted{shared::WEPM_MSG, kSlot, 5}));
    EXPECT_THAT(posted(), Not(Contains(download(4, 0))));
}

// One block holds 65536 - 49146 = 16390 bytes of data; divided by 3 channels and 2 bytes, rounding
// down each time, that is 2731 samples. With no channels the count must be 0 instead of a division
// by zero.
INSTANTIATE_TEST_SUITE_P(Channels, InstrumentDownloadFinishTest,
                         ::testing::Values(FinishCase{"three", 3, (65536u - 49146u) / 3u / 2u},
                                           FinishCase{"none", 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(InstrumentDownloadTest, DestroyDuringADownloadReturnsAfterTheWorkerAndNothingFollows)
{
    startHeld({.base = 64, .written = 300, .length = 1000});
    // Comes before destroyDLL, which blocks this thread until the worker is done; with the slowed
    // clock that read would take very long to give up.
    ASSERT_TRUE(sim().setTimeScale(1000));
    bridge().destroyDLL();

    // Checked without pumping events first: the worker must already have ended when the call
    // returns.
    EXPECT_EQ(bridge().download().record(kSlot).state, 0);
    // Collects what was posted up to the return, so that the count taken next is the mark against
    // which later messages show.
    posted();
    const std::size_t count = posted_.size();
    EXPECT_THAT(posted_, Contains(download(5, 137216)));
    ASSERT_FALSE(platform::pumpUntil([&] { return posted().size() > count; }, std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace zvtest
