// The bridge's download of an instrument partition into a trace file, driven through a link
// that serves the range protocol from a memory of numbered sectors.

#include "platform/sync/PumpUntil.h"
#include "platform/time/ManualClock.h"
#include "shared/BridgeMessages.h"
#include "shared/ByteOrder.h"
#include "tests/bridge/DownloadPosted.h"
#include "tests/bridge/FakeDownloadLink.h"
#include "tests/bridge/MessageSink.h"
#include "tests/support/TestApplication.h"
#include "usbbridge/download/BridgeDownload.h"
#include "usbbridge/host/LogWriter.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/host/PathSettings.h"
#include "usbbridge/link/DeviceLists.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Partition = FakeDownloadLink::Partition;

constexpr std::uint32_t kSlot = 0;
// Padded with blanks to the 16 characters that SetUp copies into the list. The import folder made
// from it is QM3-2001, without the blanks and with the slash replaced.
constexpr const char* kSerial = "QM3/2001        ";

// One listed slot with everything a download needs. The link serves the sectors, the sink collects
// what the worker posts, and the file lands in a temporary folder. Tests either call run, which
// returns when the worker has ended, or hold the link after a block to act in the middle of a
// transfer.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication::instance();
        notifier_.setWindow(sink_.handle());
        log_.setRing(&ring_);
        paths_.setPathFile(dir_.path().toUtf8().constData(), nullptr, nullptr);
        // Both pauses are set to zero so that aborts and retries cost the tests no waiting time.
        timing_.abortSettle = std::chrono::milliseconds(0);
        timing_.downloadRetryPause = std::chrono::milliseconds(0);
        auto& current = lists_.current();
        current.count = 1;
        current.openCount = 1;
        current.flags[kSlot] = 0x01 | 0x02 | 0x20;
        std::memcpy(current.serial[kSlot].data(), kSerial, 16);
        // Gives the instrument four partitions: number 3 is accepted further down and number 5
        // refused.
        records_[kSlot].status.words[15] = 4;
        // The pinned start time appears in the file name, as 07-03-2014 09-05-00.
        clock_.setSystemNow(localTime(2014, 3, 7, 9, 5, 0));
    }

    // Ends any worker still running before the members it uses are destroyed.
    void TearDown() override { download_.stop(); }

    // Starts a download of the partition and waits for its worker to end.
    void run(const Partition& partition, std::int16_t number = 1)
    {
        link_.setPartition(partition);
        // The result is 0 even for a partition that is refused afterwards: the worker finds that
        // out and reports it by a message. A failure here leaves run but not the test that called
        // it.
        ASSERT_EQ(download_.startDownloadZV(kSerial, number), 0);
        download_.joinWorkers(kSlot);
    }

    // The download messages posted so far, without the worker-started status, which the
    // starting thread posts in no fixed order with the worker's first messages.
    std::vector<Posted> posted()
    {
        // Each call empties the sink, so a test that needs the whole sequence has to append the
        // results of several calls.
        std::vector<Posted> out;
        for (const MessageSink::Message& m : sink_.take()) {
            if (m.message != shared::WEPM_LOG)
                out.push_back({m.message, m.wParam, m.lParam});
        }
        // At most one such status is removed per call and counted in workersStarted_; a second one
        // in the same batch would stay in the result and show up in the comparison.
        if (const auto started = std::find(out.begin(), out.end(), status(46)); started != out.end()) {
            out.erase(started);
            ++workersStarted_;
        }
        return out;
    }

    int workersStarted_ = 0;

    std::filesystem::path importFolder() const
    {
        return std::filesystem::path(dir_.path().toStdString()) / "Imported file" / "QM3-2001";
    }

    std::filesystem::path onlyFile() const
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(importFolder()))
            files.assign(std::filesystem::directory_iterator(importFolder()), {});
        // Not an ASSERT, which cannot be used in a function that returns a value. With no file the
        // count fails and an empty path is returned.
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    QTemporaryDir dir_;
    MessageSink sink_;
    bridge::Notifier notifier_;
    std::recursive_mutex logLock_;
    bridge::LogWriter log_{logLock_, notifier_};
    shared::LogRing ring_{};
    bridge::PathSettings paths_;
    bridge::DeviceLists lists_;
    bridge::SlotRecords records_;
    std::recursive_mutex downloadLock_;
    bridge::BridgeTiming timing_;
    platform::ManualClock clock_;
    FakeDownloadLink link_{records_};
    // Declared last, so it is destroyed first, while the link, lists, locks and clock handed to it
    // still exist.
    bridge::BridgeDownload download_{{link_, lists_, records_, notifier_, log_, paths_, downloadLock_, timing_}, clock_};
};

TEST_F(DownloadTest, PartitionNotWrappedIsCopiedInOneRange)
{
    run({.base = 64, .written = 300, .length = 1000});

    // The packet ends with the sector count 01 8C, which is 396: 64 for the base, 32 more before
    // the data and the 300 written. The four entries after 17,1 match the four blocks of 128, 128,
    // 128 and 12 sectors.
    EXPECT_THAT(link_.received(),
                ElementsAre("41,1", "7,1", "8,0", "packet 0D 0A 04 00 00 00 00 00 00 01 8C 0D 0A", "17,1", "41,1", "41,1",
                            "41,1", "41,1"));
    const std::filesystem::path file = onlyFile();
    EXPECT_EQ(file.filename(), "Zelvark (1) 07-03-2014 09-05-00.trc");
    EXPECT_EQ(fileBytes(file), link_.rangeSectors(0, 396));
    // The total is 396 x 512 = 202752 bytes. Each block then reports the bytes left: 65536 less
    // three times, down to 6144, and 0 after the last 12 sectors.
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(2, 202752), download(3, 137216), download(3, 71680),
                                      download(3, 6144), download(3, 0), download(4, 0)));
    EXPECT_EQ(workersStarted_, 1);
    EXPECT_THAT(std::string(ring_.bytes.begin(), ring_.bytes.end()), ::testing::HasSubstr("Fine richiesta dati"));
}

TEST_F(DownloadTest, WrappedPartitionIsCopiedInTimeOrderAndItsHeaderPatched)
{
    run({.base = 64, .written = 1200, .length = 1000, .wrap = 200, .channels = 3});

    using Range = std::pair<std::uint32_t, std::uint32_t>;
    // Pairs of first sector and count. Data starts at sector 96 and the ring wrapped 200 sectors
    // in, so the oldest data is at 296 and runs for 800 sectors to the ring's end; the newer 200
    // sectors from 96 follow it.
    EXPECT_THAT(link_.ranges(), ElementsAre(Range{0, 96}, Range{296, 800}, Range{96, 200}));
    std::vector<std::uint8_t> expected = link_.rangeSectors(0, 96);
    for (const auto& part : {link_.rangeSectors(296, 800), link_.rangeSectors(96, 200)})
        expected.insert(expected.end(), part.begin(), part.end());
    std::vector<std::uint8_t> file = fileBytes(onlyFile());
    ASSERT_EQ(file.size(), 561152u);
    // The ring's 1000 sectors x 512 bytes / (2 x 3 channels) give 85333 after rounding down. The
    // field at 0x4230 holds the 1000 sectors themselves.
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), 85333u);
    // Here (1200 - 1000) x 512 / 6 = 17066, rounded down.
    EXPECT_EQ(shared::readW32(file.data() + 0x4230), 1000u);
    // (written - length) x 512 / (2 x channels): the 32-bit reading of the lost-samples formula.
    EXPECT_EQ(shared::readW32(file.data() + 0x420C), 17066u);
    // The three patched fields are set back to what the link sent, so the comparison below proves
    // that no other byte of the file was changed.
    for (const std::size_t patched : {0x4206u, 0x4230u, 0x420Cu})
        std::copy_n(expected.begin() + patched, 4, file.begin() + patched);
    EXPECT_EQ(file, expected);
    const std::vector<Posted> messages = posted();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[1], download(2, 561152));
    EXPECT_EQ(messages.back(), download(4, 0));
}

TEST_F(DownloadTest, WrappedPartitionWithoutChannelsWritesZeroCounts)
{
    run({.base = 2, .written = 150, .length = 100, .wrap = 40, .channels = 0});

    const std::vector<std::uint8_t> file = fileBytes(onlyFile());
    ASSERT_EQ(file.size(), (2u + 32u + 100u) * 512u);
    // Both sample counts are divided by the channel count, so zero channels must give 0 instead of
    // a division by zero. The length in sectors needs no channels and is still written.
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), 0u);
    EXPECT_EQ(shared::readW32(file.data() + 0x420C), 0u);
    EXPECT_EQ(shared::readW32(file.data() + 0x4230), 100u);
}

struct RefusalCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and
    // underscores; hence partition_0 and not a phrase with blanks.
    const char* what;
    Partition partition;
    std::int16_t number;
    int headerResult;
    std::int64_t code;
};

class DownloadRefusalTest : public DownloadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DownloadRefusalTest, WorkerStopsBeforeReadingAndMakesNoFile)
{
    // A non-zero result makes reading the partition header fail; the code posted is then this same
    // number, as the case with 47 shows.
    link_.setHeaderResult(GetParam().headerResult);
    run(GetParam().partition, GetParam().number);

    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(1, GetParam().code)));
    // The refusal comes before the folder is made, so a refused download leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(importFolder()));
    EXPECT_EQ(download_.record(kSlot).state, bridge::BridgeDownload::kIdle);
    EXPECT_THAT(link_.received(), Not(::testing::Contains("17,1")));
}

INSTANTIATE_TEST_SUITE_P(Partitions, DownloadRefusalTest,
                         ::testing::Values(RefusalCase{"empty", {.written = 0}, 1, 0, 5},
                                           RefusalCase{"partition_0", {}, 0, 0, 6},
                                           RefusalCase{"above_the_count", {}, 5, 0, 6},
                                           RefusalCase{"unmarked_header", {}, 1, 47, 47}),
                         [](const auto& info) { return std::string(info.param.what); });

struct BlockFaultCase {
    const char* what;
    bool oversize;
    std::int64_t code;
};

class DownloadBlockFaultTest : public DownloadTest, public ::testing::WithParamInterface<BlockFaultCase> {};

TEST_P(DownloadBlockFaultTest, BadBlockStopsTheTransferAndKeepsEarlierBlocks)
{
    // The second block is the bad one, so there is one good block whose fate can be checked:
    // either the reply announces 129 sectors, one more than a full block, or it ends too early.
    if (GetParam().oversize)
        link_.oversizeBlock(2);
    else
        link_.shortenBlock(2);

    run({.base = 64, .written = 300, .length = 1000});

    // The first 128 sectors stay in the file and nothing of the bad block is added. The bytes left
    // stay at 202752 - 65536 = 137216, and the instrument is told to stop with 17,0.
    EXPECT_EQ(fileBytes(onlyFile()), link_.rangeSectors(0, 128));
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(2, 202752), download(3, 137216), status(GetParam().code),
                                      download(5, 137216)));
    EXPECT_EQ(link_.received().back(), "17,0");
}

INSTANTIATE_TEST_SUITE_P(Blocks, DownloadBlockFaultTest,
                         ::testing::Values(BlockFaultCase{"announcing_129_sectors", true, 35},
                                           BlockFaultCase{"short", false, 31}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DownloadTest, SectorsPastTheAskedRangeAreAWrongReply)
{
    link_.runPastRanges(1);

    // 96 + 33 = 129 sectors, so the second block should bring just one, 512 bytes. The link sends
    // one sector beyond that, and the whole block is refused, including the sector that was asked
    // for.
    run({.base = 64, .written = 33, .length = 1000});

    EXPECT_EQ(fileBytes(onlyFile()), link_.rangeSectors(0, 128));
    EXPECT_THAT(posted(), ElementsAre(download(2, 0), download(2, 66048), download(3, 512), status(35), download(5, 512)));
    EXPECT_EQ(link_.received().back(), "17,0");
}

// A wrap sector past the ring's end would make the older part's length run backwards: the
// ring is taken as wrapped at its end.
TEST_F(DownloadTest, WrapPastTheRingsEndCopiesTheRingFromItsStart)
{
    run({.base = 64, .written = 1200, .length = 1000, .wrap = 1500, .channels = 3});

    using Range = std::pair<std::uint32_t, std::uint32_t>;
    // With the wrap taken as 1000 the older part starts at 1096 and is empty, and the newer part
    // is the whole ring from 96. The file is then sectors 0 to 1095 in their stored order.
    EXPECT_THAT(link_.ranges(), ElementsAre(Range{0, 96}, Range{1096, 0}, Range{96, 1000}));
    std::vector<std::uint8_t> file = fileBytes(onlyFile());
    ASSERT_EQ(file.size(), 1096u * 512u);
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), 85333u);
    EXPECT_EQ(shared::readW32(file.data() + 0x4230), 1000u);
    const std::vector<std::uint8_t> expected = link_.rangeSectors(0, 1096);
    for (const std::size_t patched : {0x4206u, 0x4230u, 0x420Cu})
        std::copy_n(expected.begin() + patched, 4, file.begin() + patched);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(posted().back(), download(4, 0));
}

TEST_F(DownloadTest, SecondStartWhileOneRunsIsRefusedAndOneWorkerWrites)
{
    link_.setPartition({.base = 64, .written = 300, .length = 1000});
    // Holds the worker after its first block, so the second start is certain to meet a running
    // download.
    link_.holdAfterBlock(1);
    download_.startDownloadZV(kSerial, 1);
    link_.waitUntilHeld();

    download_.startDownloadZV(kSerial, 1);
    std::vector<Posted> messages;
    // A bound on a wait that the refusal ends at once, not a measure of it.
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            const std::vector<Posted> more = posted();
            messages.insert(messages.end(), more.begin(), more.end());
            return std::find(messages.begin(), messages.end(), download(1, 40)) != messages.end();
        },
        std::chrono::seconds(60)));
    link_.release();
    download_.joinWorkers(kSlot);

    const std::vector<Posted> rest = posted();
    messages.insert(messages.end(), rest.begin(), rest.end());
    EXPECT_EQ(std::count(messages.begin(), messages.end(), download(4, 0)), 1);
    // The full 396 sectors in order show that the refused start neither truncated the file nor
    // wrote into it.
    EXPECT_EQ(fileBytes(onlyFile()), link_.rangeSectors(0, 396));
}

TEST_F(DownloadTest, AbortStopsARunningDownloadAndAnIdleSlotSendsNothing)
{
    // With no download running, the abort must put nothing on the wire. Whatever it posted is
    // thrown away below, so that it cannot be mistaken for the second abort's messages.
    download_.abortDownloadZV(kSerial);
    download_.joinWorkers(kSlot);
    EXPECT_THAT(link_.received(), IsEmpty());
    sink_.take();

    link_.setPartition({.base = 64, .written = 300, .length = 1000});
    link_.holdAfterBlock(1);
    download_.startDownloadZV(kSerial, 1);
    link_.waitUntilHeld();
    download_.abortDownloadZV(kSerial);
    // The held read is released only after the abort has reported, so the bytes left it reports
    // are those of the one block read.
    std::vector<Posted> messages;
    ASSERT_TRUE(platform::pumpUntil(
        [&] {
            const std::vector<Posted> more = posted();
            messages.insert(messages.end(), more.begin(), more.end());
            return std::find(messages.begin(), messages.end(), download(5, 137216)) != messages.end();
        },
        std::chrono::seconds(60)));
    link_.release();
    download_.joinWorkers(kSlot);

    const std::vector<Posted> rest = posted();
    messages.insert(messages.end(), rest.begin(), rest.end());
    // The abort reports the bytes left and sends 17,0; the worker, once released, must do neither
    // again and must not report completion.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), download(5, 137216)), 1);
    EXPECT_THAT(messages, Not(::testing::Contains(download(4, 0))));
    const std::vector<std::string> wire = link_.received();
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "17,0"), 1);
    EXPECT_EQ(download_.record(kSlot).state, bridge::BridgeDownload::kIdle);
}

struct SelectionCase {
    const char* what;
    const char* serial;
    std::uint32_t flags;
    std::uint16_t acquiring;
    bool handle;
    bool selected;
};

class DownloadSelectionTest : public DownloadTest, public ::testing::WithParamInterface<SelectionCase> {};

// Any frame on the wire counts as proof of a worker, so the partition's content plays no part and
// the default one will do.
TEST_P(DownloadSelectionTest, OnlyAQualifiedSlotStartsAWorker)
{
    lists_.current().flags[kSlot] = GetParam().flags;
    records_[kSlot].status.words[3] = GetParam().acquiring;
    link_.setHandle(GetParam().handle);
    link_.setPartition({});

    download_.startDownloadZV(GetParam().serial, 1);
    download_.joinWorkers(kSlot);

    EXPECT_EQ(!link_.received().empty(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, DownloadSelectionTest,
    ::testing::Values(SelectionCase{"serial", kSerial, 0x23, 0, true, true},
                      SelectionCase{"all", "all", 0x23, 0, true, true},
                      SelectionCase{"empty_text_means_all", "", 0x23, 0, true, true},
                      SelectionCase{"no_text", nullptr, 0x23, 0, true, false},
                      SelectionCase{"unlisted_serial", "QMZ/9999        ", 0x23, 0, true, false},
                      SelectionCase{"without_flag_1", kSerial, 0x22, 0, true, false},
                      SelectionCase{"acquiring", kSerial, 0x23, 1, true, false},
                      SelectionCase{"without_node_handle", kSerial, 0x23, 0, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DownloadTest, SerialThatWouldLeaveTheFolderLandsInsideIt)
{
    // The odd serial is in the partition only; the download is still started with the listed one.
    run({.base = 64, .written = 10, .length = 1000, .serial = "..              "}, 3);

    const std::filesystem::path root = std::filesystem::path(dir_.path().toStdString()) / "Imported file";
    std::vector<std::filesystem::path> files;
    // Walks the whole temporary folder, because a folder named .. below Imported file would put
    // the file there. Canonical paths on both sides keep symbolic links in the temporary path from
    // upsetting the comparison.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path().toStdString())) {
        if (entry.is_regular_file())
            files.push_back(std::filesystem::canonical(entry.path()));
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Zelvark (3) 07-03-2014 09-05-00.trc");
    // The file must sit exactly one folder below Imported file.
    EXPECT_EQ(files[0].parent_path().parent_path(), std::filesystem::canonical(root));
}

TEST_F(DownloadTest, FinishingAnOpenFileRewritesItsHeader)
{
    link_.setPartition({.base = 64, .written = 300, .length = 1000, .channels = 3});
    link_.holdAfterBlock(1);
    download_.startDownloadZV(kSerial, 1);
    link_.waitUntilHeld();
    // Moved on from the start time, so the header shows whether it was stamped at the finish; the
    // file name keeps the time of the start.
    clock_.setSystemNow(localTime(2015, 12, 24, 23, 59, 58));
    sink_.take();

    EXPECT_EQ(download_.finishTrcFile(kSlot), 1);
    link_.release();
    download_.joinWorkers(kSlot);

    const std::vector<std::uint8_t> file = fileBytes(onlyFile());
    ASSERT_EQ(file.size(), 65536u);
    const std::vector<std::uint8_t> bcd(file.begin() + 0x4220, file.begin() + 0x422C);
    // Second, minute, hour, day, month and two-digit year as decimal digits in hex, each followed
    // by a zero byte: 58 seconds is 0x58.
    EXPECT_EQ(bcd, (std::vector<std::uint8_t>{0x58, 0, 0x59, 0, 0x23, 0, 0x24, 0, 0x12, 0, 0x15, 0}));
    EXPECT_EQ(shared::readU16Le(file.data() + 0x4204), 1);
    // One block of 65536 bytes is in the file, and 16390 of them count as samples: / 3 channels =
    // 5463, / 2 bytes = 2731. The field at 0x4200 is that number in units of 512, rounded up: 6.
    const std::uint32_t samples = (65536u - 49146u) / 3u / 2u;
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), samples);
    EXPECT_EQ(shared::readW32(file.data() + 0x4200), (samples + 511) / 512);
    const std::vector<std::uint8_t> sent = link_.rangeSectors(0, 128);
    EXPECT_TRUE(std::equal(file.begin() + 49146, file.end(), sent.begin() + 49146));
    // The first 0x4000 bytes come from the header image kept in the slot's record, while
    // everything from byte 49146 on stays as the link sent it.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 0x4000, records_[kSlot].headerImage.begin()));
    const std::vector<Posted> messages = posted();
    EXPECT_THAT(messages, ::testing::Contains(Posted{shared::WEPM_MSG, kSlot, 5}));
    EXPECT_THAT(messages, ::testing::Contains(status(1)));
    EXPECT_THAT(messages, Not(::testing::Contains(download(4, 0))));
    // The first call closed the file, so a second finds none open and returns 36.
    EXPECT_EQ(download_.finishTrcFile(kSlot), 36);
}

TEST_F(DownloadTest, FinishingWithoutChannelsWritesZeroSamples)
{
    link_.setPartition({.base = 64, .written = 300, .length = 1000, .channels = 0});
    link_.holdAfterBlock(1);
    download_.startDownloadZV(kSerial, 1);
    link_.waitUntilHeld();

    // The channel count is a divisor here too, and zero must lead to zero samples and zero units
    // of 512.
    EXPECT_EQ(download_.finishTrcFile(kSlot), 1);
    link_.release();
    download_.joinWorkers(kSlot);

    const std::vector<std::uint8_t> file = fileBytes(onlyFile());
    EXPECT_EQ(shared::readW32(file.data() + 0x4206), 0u);
    EXPECT_EQ(shared::readW32(file.data() + 0x4200), 0u);
}

TEST_F(DownloadTest, StopDuringADownloadReturnsAfterTheWorkerAndNothingFollows)
{
    link_.setPartition({.base = 64, .written = 300, .length = 1000});
    link_.holdAfterBlock(1);
    download_.startDownloadZV(kSerial, 1);
    link_.waitUntilHeld();
    // Released once the stop has asked the instrument to abort, so the worker meets the request.
    std::thread releaser([this] {
        link_.waitUntilReceived("17,0");
        link_.release();
    });

    download_.stop();
    releaser.join();

    EXPECT_EQ(download_.record(kSlot).state, bridge::BridgeDownload::kIdle);
    // The block in flight at the request may still be taken before the abort is told.
    const std::vector<Posted> messages = posted();
    // 137216 bytes are left after one block and 71680 after two.
    EXPECT_THAT(messages, ::testing::Contains(::testing::AnyOf(download(5, 137216), download(5, 71680))));
    // The call before emptied the sink, so anything found now would have been posted after stop()
    // returned.
    EXPECT_THAT(posted(), IsEmpty());
}

}  // namespace
}  // namespace zvtest
