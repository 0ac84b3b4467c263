/*
 * Checks the test bench without an instrument: its timer, sample buffers and filters, its step
 * table, and the recordings it loads as slot 0 and saves spectra into. The fixture owns the slot
 * records, device lists, file lock and notifier that the bench works on, so tests prepare and
 * inspect that shared state directly. Setting a test comes before starting the timer, because the
 * ticks use its index and period. For saving, a recording must first be linked, which leaves its
 * path in slot 0, and then released with the empty text.
 */
#include "shared/BridgeMessages.h"
#include "shared/IdentityMarker.h"
#include "tests/bridge/MessageSink.h"
#include "tests/bridge/TestRecording.h"
#include "tests/support/FifoPeer.h"
#include "usbbridge/host/Notifier.h"
#include "usbbridge/link/DeviceLists.h"
#include "usbbridge/link/SlotRecords.h"
#include "usbbridge/testbench/FilterDesigner.h"
#include "usbbridge/testbench/TestBench.h"
#include "usbbridge/testbench/TestTimerPort.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace {

using namespace std::chrono_literals;
using bridge::TestBench;
using zvtest::MessageSink;
using Messages = std::vector<MessageSink::Message>;

// The test timer in virtual time: the test fires the running timers.
class FakeTestTimers final : public bridge::TestTimerPort {
public:
    // Ids count up from 1 and a restart gets a new one, which leaves 0 free to mean that no timer
    // runs.
    std::uint32_t start(std::chrono::milliseconds period, std::function<void()> tick) override
    {
        running_.emplace(++lastId_, Timer{period, std::move(tick)});
        return lastId_;
    }
    // erase() returns how many entries it removed, so stopping an unknown or already stopped id
    // gives false.
    bool stop(std::uint32_t id) override { return running_.erase(id) == 1; }

    std::size_t running() const { return running_.size(); }
    // Empty for an id that is not running, so comparing it with a period also proves that the
    // timer exists.
    std::optional<std::chrono::milliseconds> period(std::uint32_t id) const
    {
        const auto found = running_.find(id);
        return found == running_.end() ? std::nullopt : std::optional(found->second.period);
    }
    // Runs the ticks on the caller's thread in order of their ids. A tick must not start or stop
    // timers, since erasing the entry being visited would break the loop.
    void fireAll() const
    {
        for (const auto& [id, timer] : running_)
            timer.tick();
    }

private:
    struct Timer {
        std::chrono::milliseconds period;
        std::function<void()> tick;
    };
    std::map<std::uint32_t, Timer> running_;
    std::uint32_t lastId_ = 0;
};

bridge::BridgeTiming noPauses()
{
    // Sets just the two test pauses to zero so that no test waits for them; the remaining timings
    // keep their defaults.
    bridge::BridgeTiming timing;
    timing.testBufferPause = 0ms;
    timing.testReopenPause = 0ms;
    return timing;
}

class TestBenchTest : public testing::Test {
protected:
    // Connects the notifier to the sink. Tests that compare messages depend on this, so a derived
    // fixture with its own SetUp() has to call this one.
    void SetUp() override { notifier_.setWindow(sink_.handle()); }

    // Slot 0 as an instrument or a linked recording leaves it.
    void setSlot0(std::uint16_t channels, std::uint16_t rate)
    {
        // Word 1 holds the channel count and word 2 the sampling rate. Set them before step(),
        // because setTest() sizes the buffers and designs the filters from them.
        slots_[0].status.words[1] = channels;
        slots_[0].status.words[2] = rate;
    }
    // Wraps setTest() with the arguments in the order in which tests vary them: n is the number of
    // samples per buffer, and the period is in seconds.
    void step(std::int16_t index, std::int32_t n, float cutOff = 10, std::int32_t period = 30, float frequency = 0)
    {
        bench_.setTest(index, frequency, cutOff, n, 0, period, false);
    }
    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
    // Returns the full path, ready for linkFromFile(). Writing the same name again replaces the
    // earlier recording.
    std::string writeRecording(const char* name, const zvtest::TestRecording& recording = {}) const
    {
        recording.write(path(name));
        return path(name);
    }

    // Removes the directory and the recordings in it when the fixture is destroyed.
    QTemporaryDir dir_;
    MessageSink sink_;
    bridge::Notifier notifier_;
    bridge::SlotRecords slots_;
    bridge::DeviceLists lists_;
    std::recursive_mutex fileLock_;
    const bridge::BridgeTiming timing_ = noPauses();
    FakeTestTimers timers_;
    // Declared last, so the bench is built after the members it is given and destroyed before
    // them.
    TestBench bench_{{slots_, lists_, fileLock_, notifier_, timing_}, timers_};
};

TEST_F(TestBenchTest, EachTickPostsPeriodThenDoneWithTheCurrentIndex)
{
    step(7, 10, 10, 1);
    const std::int32_t id = bench_.setStartTest(true);
    EXPECT_NE(id, 0);
    EXPECT_EQ(timers_.period(static_cast<std::uint32_t>(id)), 1000ms);
    timers_.fireAll();
    // Changes the index while the timer runs. The next tick has to report 8, so a tick may not
    // hold on to the index from the start.
    step(8, 10, 10, 1);
    timers_.fireAll();
    const Messages expected{{shared::WEPM_TEST_PERIOD, 7, 1},
                            {shared::WEPM_TEST_PERIOD_DONE, 7, 1},
                            {shared::WEPM_TEST_PERIOD, 8, 1},
                            {shared::WEPM_TEST_PERIOD_DONE, 8, 1}};
    EXPECT_EQ(sink_.take(), expected);
}

TEST_F(TestBenchTest, TheTimerPeriodIsThePeriodInSecondsWithTenMillisecondsAsTheShortest)
{
    struct Case {
        std::int32_t seconds;
        std::chrono::milliseconds period;
    };
    // Zero and negative periods become 10 ms. 3,000,000 s are 3,000,000,000 ms, more than a signed
    // 32-bit number holds (2,147,483,647), so the conversion has to be done in a wider type.
    const Case cases[] = {{30, 30000ms}, {0, 10ms}, {-4, 10ms}, {3'000'000, 3'000'000'000ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        step(0, 1, 10, c.seconds);
        // Starts again in every round without stopping; the previous timer is replaced.
        const auto id = static_cast<std::uint32_t>(bench_.setStartTest(true));
        EXPECT_EQ(timers_.period(id), c.period);
    }
}

TEST_F(TestBenchTest, StartingAgainReplacesTheTimerAndStoppingEndsIt)
{
    step(2, 1, 10, 1);
    const std::int32_t first = bench_.setStartTest(true);
    const std::int32_t second = bench_.setStartTest(true);
    EXPECT_NE(first, second);
    // Were the first timer still running, one firing would post four messages instead of two.
    EXPECT_EQ(timers_.running(), 1u);
    timers_.fireAll();
    EXPECT_EQ(sink_.take().size(), 2u) << "one pair per period";

    // Stopping returns 1 when a timer was running and 0 when there was none.
    EXPECT_EQ(bench_.setStartTest(false), 1);
    EXPECT_EQ(timers_.running(), 0u);
    EXPECT_EQ(bench_.timerId(), 0u);
    EXPECT_EQ(bench_.setStartTest(false), 0) << "nothing left to stop";

    bench_.setStartTest(true);
    bench_.stop();
    EXPECT_EQ(timers_.running(), 0u);
}

TEST_F(TestBenchTest, ResetRestoresTheDefaultsAndStopsTheTimer)
{
    // Gives the bench something to lose: three channels with 16 samples each, a running timer, and
    // the switches set below.
    setSlot0(3, 128);
    step(4, 16, 10, 5);
    bench_.setStartTest(true);
    bench_.setTypeFilterEnabled(1);
    bench_.setOnlyMeanView(1);
    bench_.startPhaseTest(1, 0);

    bench_.reset();
    EXPECT_EQ(bench_.parameters().period, 30);
    EXPECT_EQ(bench_.timerId(), 0u);
    EXPECT_EQ(timers_.running(), 0u);
    EXPECT_FALSE(bench_.switches().filterEnabled);
    EXPECT_FALSE(bench_.switches().viewEnabled);
    EXPECT_FALSE(bench_.switches().onlyMeanView);
    EXPECT_FALSE(bench_.switches().phaseTest);
    // Channel 0 had 16 samples before, so an empty buffer shows that reset() dropped them.
    EXPECT_TRUE(bench_.channel(0).samples[0].empty());
}

TEST_F(TestBenchTest, SetTestReplacesTheSampleBuffersWithZeroedOnesOfTheNewLength)
{
    setSlot0(3, 128);
    // The shorter second test must leave 40 samples, not 100, and the buffers beyond the three
    // channels must stay empty.
    step(0, 100);
    step(1, 40);
    for (int c = 0; c < TestBench::kChannels; ++c) {
        SCOPED_TRACE(c);
        for (const std::vector<std::int32_t>& buffer : bench_.channel(c).samples) {
            const std::size_t expected = c < 3 ? 40 : 0;
            // Compares contents as well as length: 40 zeros for channels 0 to 2, an empty vector
            // for the others.
            EXPECT_EQ(buffer, std::vector<std::int32_t>(expected, 0));
        }
    }
    // Nothing but step() ran here, so setTest() itself switches the view on.
    EXPECT_TRUE(bench_.switches().viewEnabled);
}

TEST_F(TestBenchTest, ChannelCountsBeyondTheTablesServeSixteenChannels)
{
    // The status word claims 40 channels, but the bench has tables for 16 and has to stop there.
    setSlot0(40, 256);
    step(0, 8, 20);
    // Designed from the same rate and cut-off as given to the bench, so the coefficients can be
    // compared exactly.
    const bridge::FilterDesigner::Coefficients designed = bridge::FilterDesigner::lowPass(5, 256, 20);
    for (int c = 0; c < TestBench::kChannels; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(bench_.channel(c).samples[2].size(), 8u);
        EXPECT_EQ(bench_.channel(c).filter.numerator, designed.numerator);
        EXPECT_EQ(bench_.channel(c).filter.denominator, designed.denominator);
    }
}

TEST_F(TestBenchTest, NoSamplesMeansNoBuffers)
{
    setSlot0(3, 128);
    step(0, 100);
    // A negative count is treated like zero, and the buffers of 100 samples from the step before
    // must go too.
    step(1, -5);
    for (int c = 0; c < TestBench::kChannels; ++c) {
        for (const std::vector<std::int32_t>& buffer : bench_.channel(c).samples)
            EXPECT_TRUE(buffer.empty());
    }
}

TEST_F(TestBenchTest, CutOffsTheRateCannotCarryGiveThePassThroughFilter)
{
    struct Case {
        std::uint16_t rate;
        float cutOff;
    };
    // The cut-off has to lie below half the rate. At 128 Hz the limit is 64, so 64 itself is
    // already refused, and a rate of 0 leaves no usable cut-off.
    const Case cases[] = {{128, 200}, {128, 64}, {0, 10}};
    const bridge::FilterDesigner::Coefficients passThrough = bridge::FilterDesigner::passThrough(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, cut-off " << c.cutOff);
        setSlot0(2, c.rate);
        step(0, 1, c.cutOff);
        // Channel 1 is the last of the two set up, so this also shows that the filter reaches
        // beyond channel 0.
        EXPECT_EQ(bench_.channel(1).filter.numerator, passThrough.numerator);
        EXPECT_EQ(bench_.channel(1).filter.denominator, passThrough.denominator);
    }
}

TEST_F(TestBenchTest, TheStepTableKeepsCounterAndFrequencyOfIndexesZeroTo228)
{
    slots_[0].sampleCounter = 4321;
    step(0, 1, 10, 30, 0.1f);
    step(228, 1, 10, 30, 10.0f);
    // auto drops the reference, so this is a copy of the table that the two out-of-range steps can
    // be measured against.
    const auto before = bench_.steps().bytes();
    step(229, 1, 10, 30, 0.5f);
    step(-1, 1, 10, 30, 1.0f);
    EXPECT_EQ(bench_.steps().bytes(), before);
    EXPECT_EQ(bench_.steps().counter(0), 4321u);
    EXPECT_EQ(bench_.steps().frequency(0), 0.1f);
    EXPECT_EQ(bench_.steps().counter(228), 4321u);
    EXPECT_EQ(bench_.steps().frequency(228), 10.0f);
    // 14 bytes before the first entry, 2 after the last; the frequency as the float's own bytes.
    const auto& bytes = bench_.steps().bytes();
    // The low byte of the counter comes first: 4321 is 0x10E1.
    EXPECT_EQ(bytes[14], 0xE1);
    const std::array<std::uint8_t, 4> pointOne{0xCD, 0xCC, 0xCC, 0x3D};
    // Entries are 12 bytes long with the frequency at offset 8. The float 0.1 has the bits
    // 0x3DCCCCCD and 10 has 0x41200000, both stored low byte first.
    EXPECT_TRUE(std::equal(pointOne.begin(), pointOne.end(), bytes.begin() + 14 + 8));
    const std::array<std::uint8_t, 4> ten{0x00, 0x00, 0x20, 0x41};
    // Entry 228 starts at 14 + 12 * 228 = 2750, so its frequency is at 2758 and the entry ends at
    // 2762, two bytes before the end of the table.
    EXPECT_TRUE(std::equal(ten.begin(), ten.end(), bytes.begin() + 14 + 12 * 228 + 8));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 14, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(bytes.end() - 2, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(TestBenchTest, ChannelsOutsideTheTablesStoreNothing)
{
    float table[25] = {};
    // The return value follows the channel even though nothing is stored: 4 * 16 = 64, and 4 * -1
    // = -4 below.
    EXPECT_EQ(bench_.setHandleBufferVppDevStd(16, table, table, table), 64);
    EXPECT_EQ(bench_.setHandleBufferVppDevStd(-1, table, table, table), -4);
    EXPECT_EQ(bench_.setHandleBufferDatiTest(16, table), 16);
    for (int c = 0; c < TestBench::kChannels; ++c) {
        // Looks through all the real channels, so a write that landed in a neighbour's entry would
        // show.
        EXPECT_EQ(bench_.channel(c).resultTables, (std::array<void*, 3>{}));
        EXPECT_EQ(bench_.channel(c).testRecord, nullptr);
    }
}

class LinkFromFileTest : public TestBenchTest {
protected:
    using Table = std::array<float, 25>;
    // Cannot be mistaken for a loaded value, as the smallest one a recording holds is 0.25.
    static constexpr float kUntouched = -1;

    void SetUp() override
    {
        TestBenchTest::SetUp();
        for (auto& channel : tables_)
            for (Table& table : channel)
                table.fill(kUntouched);
        // Channels 3 to 6 get no tables, so loading has to cope with channels without a
        // destination. Channel 7 has tables but lies past the seven channels the bench reads, so
        // reading too far would change them.
        for (const int c : {0, 1, 2, 7}) {
            auto& channel = tables_[static_cast<std::size_t>(c)];
            bench_.setHandleBufferVppDevStd(static_cast<std::int16_t>(c), channel[0].data(), channel[1].data(),
                                            channel[2].data());
        }
        for (std::size_t w = 0; w < 24; ++w) {
            // The fill in slot 0 exposes words that loading fails to replace. Slot 1 gets a
            // different value per word, so even an exchange of two words would be noticed.
            slots_[0].status.words[w] = 0x7777;
            slots_[1].status.words[w] = static_cast<std::uint16_t>(0x1100 + w);
        }
        shared::DevicesInfoLink& list = lists_.current();
        // Nonzero counts and flags, so that clearing them or leaving them alone can be told apart.
        list.count = 5;
        list.openCount = 2;
        list.flags[0] = 0x32;
        list.flags[1] = 0x12;
    }

    std::array<std::array<Table, 3>, TestBench::kChannels> tables_;
};

TEST_F(LinkFromFileTest, LoadsTheRecordingAsSlotZero)
{
    zvtest::TestRecording recording;
    recording.channels = 12;
    recording.rate = 256;
    const std::string file = writeRecording("link.trc", recording);
    const auto slot1Before = slots_[1].status.words;

    EXPECT_EQ(bench_.linkFromFile(file.c_str()), 0);
    // The order matters: whatever slot 0 held is closed before the recording is announced as open.
    EXPECT_EQ(sink_.take(), (Messages{{shared::WEPM_CLOSE, 0, 0}, {shared::WEPM_OPEN, 0, 0}}));

    // The recording's 12 channels and 256 Hz arrive as words 1 and 2. None of the 0x7777 fill may
    // remain.
    const std::array<std::uint16_t, 24> words{0xAA55, 12, 256, 0, 0, 1, 1, 0, 1, 0, 0, 0,
                                              1,      1,  1,   1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(slots_[0].status.words, words);
    EXPECT_EQ(slots_[1].status.words, slot1Before);
    // The recording stores the serial with its byte pairs exchanged; the list has it in reading
    // order, padded with spaces to 16 characters.
    EXPECT_EQ(std::string(lists_.current().serial[0].data(), 16), "QMA/2002        ");
    EXPECT_EQ(slots_[0].path, file);
    EXPECT_TRUE(bench_.testFileOpen());
    const shared::DevicesInfoLink& list = lists_.current();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.openCount, 0u);
    EXPECT_EQ(list.flags[0], 0u);
    // Loading clears the flags of slot 0 alone.
    EXPECT_EQ(list.flags[1], 0x12u);

    for (int c = 0; c < TestBench::kChannels; ++c) {
        for (int t = 0; t < 3; ++t) {
            for (int i = 0; i < 25; ++i) {
                // The file has results for channel 7 too, but of the channels with tables just 0,
                // 1 and 2 may be filled.
                const float expected = c < 3 ? zvtest::TestRecording::result(c, i, t) : kUntouched;
                ASSERT_EQ(tables_[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)][static_cast<std::size_t>(i)],
                          expected)
                    << "channel " << c << " table " << t << " step " << i;
            }
        }
    }
}

TEST_F(LinkFromFileTest, AMissingFileChangesNothing)
{
    // A path already present shows that the failed load does not replace it.
    slots_[0].path = "/kept.trc";
    const auto wordsBefore = slots_[0].status.words;
    EXPECT_EQ(bench_.linkFromFile(path("missing.trc").c_str()), 1);
    EXPECT_TRUE(sink_.take().empty());
    EXPECT_EQ(slots_[0].status.words, wordsBefore);
    EXPECT_EQ(slots_[0].path, "/kept.trc");
    EXPECT_EQ(lists_.current().count, 5u);
    EXPECT_EQ(tables_[0][0][0], kUntouched);
    EXPECT_FALSE(bench_.testFileOpen());
}

// A header of either default kind or an instrument's marked header makes a trace file.
TEST_F(LinkFromFileTest, EveryTraceIdentityIsATestRecording)
{
    // The flag tells whether the text is stored with its byte pairs exchanged. The two plain texts
    // are, the identity marker is not.
    const std::vector<std::pair<std::string, bool>> identities = {
        {"BELMARIK S.p.A. ZELVARK TESTER. ", true},
        {"BELMARIK S.p.A. ZELVARK MANAGER.", true},
        {std::string(shared::kIdentityMarker.begin(), shared::kIdentityMarker.end()), false}};
    for (const auto& [identity, swapped] : identities) {
        zvtest::TestRecording recording;
        recording.identity = identity;
        recording.identitySwapped = swapped;
        EXPECT_EQ(bench_.linkFromFile(writeRecording("link.trc", recording).c_str()), 0) << identity;
        EXPECT_EQ(sink_.take().size(), 2u) << identity;
        // Releases link.trc before the next round writes a new recording under the same name.
        bench_.linkFromFile("");
    }
}

// Anything but a trace file is refused as a file that cannot be opened, before anything
// changes, so the operator never reads "Link ON from file." for it.
TEST_F(LinkFromFileTest, AFileThatIsNoTraceFileChangesNothing)
{
    // Starts from a valid recording and applies a single change, so a refusal can have one cause
    // only.
    const auto recordingWith = [](const std::function<void(zvtest::TestRecording&)>& change) {
        zvtest::TestRecording recording;
        change(recording);
        return recording.bytes();
    };
    std::vector<std::uint8_t> randomBytes(zvtest::TestRecording::kHeaderSize + 64);
    // The fixed seed produces the same bytes in every run, so a failure can be repeated.
    std::mt19937 generator(30);
    std::generate(randomBytes.begin(), randomBytes.end(), [&] { return static_cast<std::uint8_t>(generator()); });
    std::vector<std::uint8_t> cutShort = zvtest::TestRecording{}.bytes();
    // One byte less than a complete header, the longest file that must still count as cut short.
    cutShort.resize(zvtest::TestRecording::kHeaderSize - 1);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"zero-length", {}},
        {"random-bytes", randomBytes},
        {"header-cut-short", cutShort},
        {"no-identity", recordingWith([](auto& r) { r.identity.clear(); })},
        {"identity-not-swapped", recordingWith([](auto& r) { r.identitySwapped = false; })},
        {"no-channel", recordingWith([](auto& r) { r.channels = 0; })},
        {"17-channels", recordingWith([](auto& r) { r.channels = 17; })},
        {"rate-0", recordingWith([](auto& r) { r.rate = 0; })},
    };
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
        paths.push_back(path((name + ".trc").c_str()));
        std::ofstream(paths.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A directory whose name looks like a recording's; it exists, but it is no regular file.
    paths.push_back(path("folder.trc"));
    ASSERT_TRUE(std::filesystem::create_directory(paths.back()));
    slots_[0].path = "/kept.trc";
    // Compared after the loop, so a change made by any of the refused files is still visible then.
    const auto wordsBefore = slots_[0].status.words;
    const auto serialBefore = lists_.current().serial[0];

    for (const std::string& file : paths) {
        EXPECT_EQ(bench_.linkFromFile(file.c_str()), 1) << file;
        EXPECT_TRUE(sink_.take().empty()) << file;
        EXPECT_FALSE(bench_.testFileOpen()) << file;
    }
    EXPECT_EQ(slots_[0].path, "/kept.trc");
    EXPECT_EQ(slots_[0].status.words, wordsBefore);
    EXPECT_EQ(lists_.current().serial[0], serialBefore);
    EXPECT_EQ(lists_.current().count, 5u);
    EXPECT_EQ(tables_[0][0][0], kUntouched);
}

// A FIFO whose writer is waiting or a device under the recording's name is refused at once.
TEST_F(LinkFromFileTest, AFifoOrADeviceIsNoTestFile)
{
    const zvtest::FifoPeer fifo(path("fifo.trc"), "samples");
    ASSERT_TRUE(fifo.made());
    // Neither has a usable length: a FIFO may block its reader, and /dev/zero delivers bytes
    // without end.
    for (const std::string& other : {fifo.path(), std::string("/dev/zero")}) {
        EXPECT_EQ(bench_.linkFromFile(other.c_str()), 1) << other;
        EXPECT_TRUE(sink_.take().empty()) << other;
        EXPECT_FALSE(bench_.testFileOpen()) << other;
    }
}

TEST_F(LinkFromFileTest, TheEmptyTextClosesTheTestFileAndPostsNothing)
{
    // With no file open, the empty text still succeeds and leaves the device list alone.
    EXPECT_EQ(bench_.linkFromFile(""), 0);
    EXPECT_TRUE(sink_.take().empty());
    EXPECT_EQ(lists_.current().count, 5u);

    const std::string file = writeRecording("link.trc");
    bench_.linkFromFile(file.c_str());
    sink_.take();
    EXPECT_EQ(bench_.linkFromFile(""), 0);
    EXPECT_FALSE(bench_.testFileOpen());
    EXPECT_TRUE(sink_.take().empty());
    // Closing keeps the path, which saveSpectrum() needs to find the recording again.
    EXPECT_EQ(slots_[0].path, file);
}

class SaveSpectrumTest : public TestBenchTest {
protected:
    // The table's place in the file, end exclusive: 47814 - 45050 = 2764 bytes, which is 14 in
    // front, 229 entries of 12, and 2 behind.
    static constexpr std::size_t kTableStart = 45050;
    static constexpr std::size_t kTableEnd = 47814;

    static std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
    {
        std::uint32_t value = 0;
        // Copies the bytes in the host's order, so the position needs no alignment.
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    // Leaves the state that saving requires: slot 0 still has the path, but the file is no longer
    // held by the bench.
    std::string linkedAndReleased(const char* name, const zvtest::TestRecording& recording = {})
    {
        const std::string file = writeRecording(name, recording);
        bench_.linkFromFile(file.c_str());
        bench_.linkFromFile("");
        return file;
    }
};

TEST_F(SaveSpectrumTest, WritesTheStepTableAndNothingElse)
{
    const std::string file = linkedAndReleased("save.trc");
    const std::vector<std::uint8_t> before = zvtest::readFile(file);
    const std::uint32_t counters[] = {9000, 4000, 1000};
    const float frequencies[] = {0.1f, 0.5f, 10.0f};
    for (std::int16_t i = 0; i < 3; ++i) {
        // setTest() stores the counter as it stands at the call, so it has to be set first.
        slots_[0].sampleCounter = counters[i];
        step(i, 1, 10, 30, frequencies[i]);
    }
    // Moves the counter on after the last step; saving uses this value for the first entry.
    slots_[0].sampleCounter = 12000;

    EXPECT_EQ(bench_.saveSpectrum(), 0);
    const std::vector<std::uint8_t> after = zvtest::readFile(file);
    // An ASSERT, because the loop below uses the new size to index the old contents.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < kTableStart || i >= kTableEnd) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_TRUE(std::equal(bench_.steps().bytes().begin(), bench_.steps().bytes().end(), after.begin() + kTableStart));
    // Entry i at 14 + 12 i: counter, samples, frequency.
    const std::uint32_t samples[] = {12000 - 4000, 9000 - 4000, 4000 - 1000, 1000};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::size_t entry = kTableStart + 14 + 12 * i;
        EXPECT_EQ(u32At(after, entry + 4), samples[i]);
        if (i < 3) {
            EXPECT_EQ(u32At(after, entry), counters[i]);
            EXPECT_EQ(u32At(after, entry + 8), std::bit_cast<std::uint32_t>(frequencies[i]));
        }
    }
}

TEST_F(SaveSpectrumTest, RefusesWhileLinkedShortFilesAndNoPath)
{
    EXPECT_EQ(bench_.saveSpectrum(), 1) << "no test file yet: 1, the result of a file that cannot be opened, not 36";

    const std::string held = writeRecording("held.trc");
    const std::vector<std::uint8_t> heldBefore = zvtest::readFile(held);
    bench_.linkFromFile(held.c_str());
    // The recording is still linked here, so saving is refused and the file must stay byte for
    // byte the same.
    EXPECT_EQ(bench_.saveSpectrum(), 1);
    EXPECT_EQ(zvtest::readFile(held), heldBefore);

    bench_.linkFromFile("");
    zvtest::TestRecording shortOne;
    shortOne.sampleBytes = 0;
    const std::string file = linkedAndReleased("short.trc", shortOne);
    // Shortened after linking, so the path is already in place. The table ends at 47814 and would
    // still fit into 49145 bytes; the refusal comes from the file's length.
    std::filesystem::resize_file(file, 49145);
    const std::vector<std::uint8_t> shortBefore = zvtest::readFile(file);
    EXPECT_EQ(bench_.saveSpectrum(), 35);
    EXPECT_EQ(zvtest::readFile(file), shortBefore);
}

}  // namespace
