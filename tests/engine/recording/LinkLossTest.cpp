// The instrument's cable pulled while it streams: acquisition and live view end in the
// control's state, the events say so, and a file being written is finished to its last block.

#include "tests/engine/recording/RecordingFixture.h"
#include "tests/engine/stream/PageHost.h"

namespace zvtest {

namespace {

constexpr qint32 kNoPagesToHost = 14;
constexpr qint32 kLinkError = 1;
constexpr qint32 kLinkLost = 33;
constexpr qint32 kLinkOff = 33;

class LinkLossTest : public RecordingFixture {
protected:
    bool linkLostReported() const { return contains(kStatusChange, {kLinkError, kLinkLost}); }

    void pullCableAndWait()
    {
        ASSERT_TRUE(sim().unplug(0));
        ASSERT_TRUE(pumpFor([this] { return linkLostReported(); }));
    }

    void expectAcquisitionEnded()
    {
        EXPECT_FALSE(control().acquiring());
        EXPECT_FALSE(control().transmittingToDisplay());
        EXPECT_FALSE(control().savingOnFile());
        EXPECT_FALSE(control().savingOnZelvark());
        EXPECT_TRUE(contains(kStatusChange, {kNoPagesToHost, 0}));
        EXPECT_TRUE(contains(kInfoError, {kLinkOff, 0}));
    }
};

}  // namespace

TEST_F(LinkLossTest, StreamingEndsInTheControlsState)
{
    const Watchdog watchdog;
    openAndAcquire();
    // Live pages go on only while a host takes them, as the window does.
    const PageHost host(control());
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(pumpFor([&] { return host.traceReadyCount() > 3 && control().currentSamples() > 64; }));

    pullCableAndWait();

    expectAcquisitionEnded();
    EXPECT_TRUE(traceFiles().empty());
}

TEST_F(LinkLossTest, SavingEndsWithAFileFinishedToItsLastWholeFrame)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(40));
    const QString path = tracePath();

    pullCableAndWait();

    expectAcquisitionEnded();
    EXPECT_TRUE(contains(kMessage, {11, 0})) << "the file was finished";
    const TraceContent trace = read(path);
    EXPECT_EQ((trace.size - kHeaderSize) % kFrameBytes, 0);
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_GE(trace.header.samplesPerChannel(), 40u);
    EXPECT_EQ(trace.header.samplesPerChannel(), (trace.size - kHeaderSize) / kFrameBytes);
    for (std::size_t frame = 0; frame < trace.header.samplesPerChannel(); ++frame)
        ASSERT_GE(generatorFrame(trace.samples, frame, kChannels), 0) << frame;

    // A second control opens what was written as a recording of those frames.
    iozelvark::IOZelvark reader;
    ASSERT_EQ(reader.Open(path, 0), 0);
    EXPECT_DOUBLE_EQ(reader.totalLengthTime(), static_cast<double>(trace.header.samplesPerChannel()) / 128);
}

}  // namespace zvtest
