#include "tests/engine/download/DownloadFixture.h"

#include "platform/files/File.h"
#include "standin/exports/SimControl.h"

#include <algorithm>

namespace zvtest {

namespace {

constexpr qint32 kFailed = 1;
constexpr qint32 kDone = 7;
constexpr SimMemory::Partition kThreeBlocks{2, 300, 1000, 0, 2};

// The events of the wire log from the first 17,0 on.
std::vector<std::string> afterStop(const std::vector<std::string>& wire)
{
    const auto stop = std::find(wire.begin(), wire.end(), "rx frame 17,0");
    return {stop, wire.end()};
}

}  // namespace

class DownloadFaultTest : public DownloadFixture {
protected:
    // After a fault, the transfer is ended on the instrument and the next download is whole.
    void expectStoppedAndRecovered(qint32 code)
    {
        EXPECT_TRUE(fired(kImportFileStatus, {kFailed, code}));
        EXPECT_FALSE(fired(kImportFileStatus, {kDone, 0}));
        const std::vector<std::string> stopped = afterStop(wire(0));
        ASSERT_FALSE(stopped.empty());
        EXPECT_TRUE(std::any_of(stopped.begin(), stopped.end(),
                                [](const std::string& event) { return event.starts_with("purge rx"); }));

        memory_.setRangeFault(0, 0, 0);
        sim().clearFaults(0);
        clearFired();
        download(kPartition);
        EXPECT_TRUE(fired(kImportFileStatus, {kDone, 0})) << describe(downloadEvents());
        EXPECT_TRUE(onlyFileBytes() == image(kPartition));
    }
};

TEST_F(DownloadFaultTest, BadRepliesEndTheTransfer)
{
    const struct {
        const char* name;
        int fault;
        int afterBlocks;
        int value;
        qint32 code;
    } cases[] = {
        {"129 sectors", ZV_RANGE_COUNT, 1, 129, 35},
        {"no SC", ZV_RANGE_UNMARKED, 1, 0, 35},
        {"short head", ZV_RANGE_SHORT_HEAD, 1, 0, 31},
        {"short payload", ZV_RANGE_SHORT_PAYLOAD, 1, 0, 31},
        // The last block of the range is 78 sectors.
        {"sectors beyond the range", ZV_RANGE_COUNT, 2, 100, 35},
    };
    setPartition(kPartition, kThreeBlocks);
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        clearFired();
        sim().clearWireLog(0);
        ASSERT_TRUE(memory_.setRangeFault(0, fault.fault, fault.afterBlocks, fault.value));

        download(kPartition);

        // A reply the control cannot take ends in a stop, not in a failed download.
        EXPECT_TRUE(fired(kInfoError, {0, 0}));
        expectStoppedAndRecovered(fault.code);
    }
}

TEST_F(DownloadFaultTest, FileThatCannotBeWrittenEndsTheDownloadWithItsCode)
{
    setPartition(kPartition, kThreeBlocks);
    platform::File::failNextWrite();

    download(kPartition);

    EXPECT_TRUE(fired(kInfoError, {42, 0}));
    const std::vector<EventRecorder::Fired> events = downloadEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), importStatus(kFailed, 42)), 2);
    expectStoppedAndRecovered(42);
}

}  // namespace zvtest
