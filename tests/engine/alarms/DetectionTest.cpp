/*
 * Checks AlarmDetector, which counts samples over a slot's level, marks the slot pending when the
 * count is reached, and hands the alarm to a sink at a whole second. The fixture's feed turns
 * signed offsets into blocks of interleaved frames and passes them to detect, while RecordingSink
 * keeps what comes back. Some tests compare with alarms worked out by hand, and one with
 * countAlarms, a second implementation that sees the whole signal at once. Detector state lasts
 * from block to block, so tests with several cases call reset between them.
 */
#include "iozelvark/alarms/AlarmDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using iozelvark::AlarmDetector;
using iozelvark::AlarmSink;

// The middle of the unsigned 16-bit range stands for no signal, so a sample of 32,668 is an offset
// of -100.
constexpr std::uint16_t kZero = 32768;
// Turns counts into the unit of an alarm's peak. Expected peaks are multiplied by it in the same
// way, so they can be compared exactly.
constexpr double kFactor = 4.36872e-08;

// Keeps the order of the calls and the alarms' contents in two lists. Neither is emptied by the
// detector's reset, so a test that runs several cases clears the alarms itself.
class RecordingSink final : public AlarmSink {
public:
    // The record's fields, unpacked so that they can be compared by reference.
    struct Alarm {
        std::int32_t index;
        std::int16_t module;
        std::int16_t channel;
        double start;
        double length;
        double total;
        double peak;
    };
    struct HandOver {
        Alarm alarm;
        // The number of the frame at which the alarm was handed over, not the one that dates it.
        std::int32_t sample;
    };
    void beginHandOver() override { calls.push_back("begin"); }
    void handOver(const shared::AlarmEvent& alarm, std::int32_t sample) override
    {
        calls.push_back("alarm " + std::to_string(alarm.channel));
        alarms.push_back({{alarm.index, alarm.module, alarm.channel, alarm.start, alarm.length, alarm.total, alarm.peak}, sample});
    }
    void endHandOver() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::vector<HandOver> alarms;
};

// The rule of continuous mode, counted plainly over a whole stream of one channel: an unbroken
// run of samples over the level reaches its count every `count` samples. The first reaching
// waits for the next whole second, and one second more when the run that reached by then still
// goes on there. What reaches meanwhile joins it (at most one alarm a second): the alarm is
// dated by the last reaching, and its peak is the largest magnitude of its runs up to the
// hand-over, the negative one on a tie. Runs short of the count and the rest of a run handed
// over give nothing.
struct CountedAlarm {
    // Both positions are frame numbers counted from the start of the signal; the peak is in
    // counts, before the factor.
    std::int32_t handedAt;
    std::int32_t lastReaching;
    int peak;
};

// Works in two passes: it first splits the signal into runs over the level, then walks the runs
// and forms one alarm from each group that shares a hand-over. Both ends of a run are inclusive.
std::vector<CountedAlarm> countAlarms(const std::vector<int>& signal, int level, int count, int frequency)
{
    struct Run {
        int first;
        int last;
    };
    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(signal.size()); ++i) {
        // A sample exactly at the level does not exceed it and so ends a run.
        if (std::abs(signal[static_cast<std::size_t>(i)]) <= level)
            continue;
        if (!runs.empty() && runs.back().last == i - 1)
            runs.back().last = i;
        else
            runs.push_back({i, i});
    }
    // True when the run is long enough and its count has been completed at or before the given
    // sample. With a count of 3, a run from 638 to 643 has reached by 640 but not by 639.
    const auto reachedBy = [count](const Run& run, int sample) {
        return run.last - run.first + 1 >= count && run.first + count - 1 <= sample;
    };
    std::vector<CountedAlarm> alarms;
    std::size_t next = 0;
    for (;;) {
        while (next < runs.size() && runs[next].last - runs[next].first + 1 < count)
            ++next;
        if (next == runs.size())
            return alarms;
        const int firstReaching = runs[next].first + count - 1;
        // Rounds up to a whole second and leaves a whole second as it is: 642 gives 768, while 640
        // stays 640.
        int handedAt = (firstReaching + frequency - 1) / frequency * frequency;
        for (const Run& run : runs) {
            // With a count of 1, a run from 639 to 641 reaches at once and is still going on at
            // 640, so its alarm is held until 768.
            if (run.first <= handedAt && handedAt <= run.last && reachedBy(run, handedAt)) {
                handedAt += frequency;
                // The hold is given once. A run from 600 to 983 is still over the level at 768 but
                // is handed over there.
                break;
            }
        }
        // The signal ends before the hand-over, so the alarm stays pending and is not expected.
        if (handedAt >= static_cast<int>(signal.size()))
            return alarms;
        CountedAlarm alarm{handedAt, 0, 0};
        int maximum = 0;
        int minimum = 0;
        for (; next < runs.size() && runs[next].first <= handedAt; ++next) {
            const Run& run = runs[next];
            if (!reachedBy(run, handedAt)) {
                // A run that is still going but has not reached its count stays for the next
                // alarm, with its start intact; a short run that has ended is dropped.
                if (run.last >= handedAt)
                    break;
                continue;
            }
            const int end = std::min(run.last, handedAt);
            // The last whole multiple of the count within the run: from 700 to 703 with a count of
            // 3, 700 + 4 / 3 * 3 - 1 is 702.
            alarm.lastReaching = run.first + (end - run.first + 1) / count * count - 1;
            // Starts at the run's first sample, not where the count was reached, and goes past the
            // last reaching up to the hand-over.
            for (int i = run.first; i <= end; ++i) {
                maximum = std::max(maximum, signal[static_cast<std::size_t>(i)]);
                minimum = std::min(minimum, signal[static_cast<std::size_t>(i)]);
            }
        }
        alarm.peak = std::abs(minimum) >= maximum ? minimum : maximum;
        alarms.push_back(alarm);
    }
}

// A stream of runs over and under the level whose lengths average `meanRun` samples.
std::vector<int> randomStream(std::mt19937& random, std::size_t samples, int level, unsigned meanRun)
{
    std::vector<int> signal(samples);
    bool over = false;
    for (int& v : signal) {
        // Each sample has one chance in meanRun to change sides, which is what makes the runs
        // average that length.
        if (random() % meanRun == 0)
            over = !over;
        const int sign = random() % 2 == 0 ? 1 : -1;
        // With level 100 this gives magnitudes from 101 to 5,100 over the level and values from
        // -100 to 100 under it, so the level itself occurs as well.
        v = over ? sign * (level + 1 + static_cast<int>(random() % 5000)) : static_cast<int>(random() % (2 * level + 1)) - level;
    }
    return signal;
}

// Three velocity channels at 128 Hz, slot 0 armed; the other channels stay at the zero.
class DetectionTest : public ::testing::Test {
protected:
    static constexpr int kChannels = 3;

    DetectionTest()
    {
        input_.channels = kChannels;
        input_.frequency = 128;
        input_.kindOfChannels = 1;
        input_.maxAlarms = 1;
        input_.coefficients.fill(kFactor);
        arm(0, 100, 3, 1);
    }

    void arm(int slot, std::int32_t level, std::int16_t count, std::uint8_t mode)
    {
        // Replaces the slot's whole threshold and makes it active, but leaves the detector's
        // counter and pending mark alone.
        input_.thresholds[static_cast<std::size_t>(slot)] = shared::ThresholdEntry{1, mode, count, level};
    }

    // Feeds the offsets of channel 0 (the other channels at the zero) as one block.
    void feed(const std::vector<int>& offsets, std::int32_t firstSample, const std::vector<int>& second = {})
    {
        std::vector<std::uint16_t> block;
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            block.push_back(static_cast<std::uint16_t>(kZero + offsets[i]));
            block.push_back(static_cast<std::uint16_t>(kZero + (i < second.size() ? second[i] : 0)));
            block.push_back(kZero);
        }
        input_.block = block;
        // The number of the block's first frame. It decides where the whole seconds fall, so
        // successive feeds must continue the numbering.
        input_.currentSamples = firstSample;
        detector_.detect(input_, sink_);
    }

    AlarmDetector::Input input_;
    AlarmDetector detector_;
    RecordingSink sink_;
};

TEST_F(DetectionTest, CountersOfTheTwoModes)
{
    struct Case {
        const char* name;
        std::uint8_t mode;
        std::vector<int> offsets;
        std::int32_t counter;
        bool pending;
    };
    // In continuous mode a sample within the level sets the counter back to 0; in mode 0 it takes
    // one off, never below 0. The same four samples thus count 1, 2, 0, 1 in the one and 1, 2, 1,
    // 2 in the other. Reaching the count sets the counter to 0 and the slot pending.
    const Case cases[] = {
        {"continuous, three above", 1, {101, 101, 101}, 0, true},
        {"continuous, broken by a sample at the level", 1, {101, 101, 100, 101}, 1, false},
        {"cumulative, the same four", 0, {101, 101, 100, 101}, 2, false},
        {"cumulative, below the zero too", 0, {-101, 0, -101, 0, 0, 0}, 0, false},
        {"continuous, negative side", 1, {-101, -101, -101}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detector_.reset();
        arm(0, 100, 3, c.mode);
        feed(c.offsets, 1);
        EXPECT_EQ(detector_.slotState(0).counter, c.counter);
        EXPECT_EQ(detector_.slotState(0).pending, c.pending);
    }
}

TEST_F(DetectionTest, LevelZeroMakesEveryNonZeroSampleExceed)
{
    arm(0, 0, 2, 1);
    feed({0, 1, -1}, 1);
    EXPECT_TRUE(detector_.slotState(0).pending);
    // The frames are 1 to 3; the zero in frame 1 does not count, so the count of 2 is reached in
    // frame 3.
    EXPECT_EQ(detector_.slotState(0).pendingSample, 3.0);
}

TEST_F(DetectionTest, PeakTakesTheLargerMagnitudeAndTheMinimumOnATie)
{
    EXPECT_EQ(AlarmDetector::peakOf(80, -120), -120);
    EXPECT_EQ(AlarmDetector::peakOf(120, -120), -120);
    EXPECT_EQ(AlarmDetector::peakOf(121, -120), 121);
    EXPECT_EQ(AlarmDetector::peakOf(0, 0), 0);
}

TEST_F(DetectionTest, AnAlarmInTheMiddleOfASecondIsHandedOverAtTheNextWholeSecond)
{
    // The block covers frames 256 to 383, so an index is the frame number less 256, and the next
    // whole second, 384, opens the block after it.
    std::vector<int> offsets(128, 0);
    offsets[300 - 256] = 80;
    offsets[301 - 256] = -120;
    offsets[302 - 256] = 101;
    feed(offsets, 256);
    EXPECT_TRUE(sink_.alarms.empty());
    feed(std::vector<int>(8, 0), 384);
    ASSERT_EQ(sink_.alarms.size(), 0u) << "80 does not exceed 100";
    detector_.reset();
    // At 120 the first sample joins the run and completes the count of 3 in frame 302. It also
    // ties with the -120, and the negative value is the peak.
    offsets[300 - 256] = 120;
    feed(offsets, 256);
    feed(std::vector<int>(8, 0), 384);
    ASSERT_EQ(sink_.alarms.size(), 1u);
    const RecordingSink::Alarm& alarm = sink_.alarms[0].alarm;
    EXPECT_EQ(sink_.alarms[0].sample, 384);
    EXPECT_EQ(alarm.index, 0);
    EXPECT_EQ(alarm.module, 0);
    EXPECT_EQ(alarm.channel, 0);
    EXPECT_EQ(alarm.start, 302.0 / 128);
    EXPECT_EQ(alarm.length, 1.0);
    EXPECT_EQ(alarm.total, 1.0);
    EXPECT_EQ(alarm.peak, -120 * kFactor);
    EXPECT_FALSE(detector_.anyPending());
    EXPECT_FALSE(detector_.slotState(0).pending);
}

TEST_F(DetectionTest, TwoSlotsPendingInOneSecondGiveTwoAlarmsInFramePositionOrder)
{
    arm(1, 100, 1, 1);
    // Slot 0 reaches its count in frame 126 and slot 1 in frame 127. Frame 128 closes the second,
    // and both go out between one begin and one end.
    feed({101, 101, 101, 0, 0}, 124, {0, 0, 0, -150, 0});
    ASSERT_EQ(sink_.alarms.size(), 2u);
    EXPECT_EQ(sink_.calls, (std::vector<std::string>{"begin", "alarm 0", "alarm 1", "end"}));
    EXPECT_EQ(sink_.alarms[0].alarm.start, 126.0 / 128);
    EXPECT_EQ(sink_.alarms[1].alarm.start, 127.0 / 128);
    EXPECT_EQ(sink_.alarms[1].alarm.peak, -150 * kFactor);
    EXPECT_EQ(sink_.alarms[0].sample, 128);
}

TEST_F(DetectionTest, OneAlarmPerSecondDatedByTheLastReaching)
{
    arm(0, 100, 1, 1);
    // With a count of 1, frames 1 and 3 both reach; the second block crosses frame 128 and hands
    // over a single alarm dated by frame 3.
    feed({101, 0, 101, 0, 0}, 1);
    feed(std::vector<int>(128, 0), 6);
    ASSERT_EQ(sink_.alarms.size(), 1u);
    EXPECT_EQ(sink_.alarms[0].alarm.start, 3.0 / 128);
}

// The stream's blocks of one sixteenth of a second: 8 frames at 128 Hz, so every whole second
// is also a block's first frame.
TEST_F(DetectionTest, OneExcursionIsOneAlarmWithItsPeakWhereverItEnds)
{
    struct Spike {
        std::int32_t first;
        std::vector<int> offsets;
    };
    struct Expected {
        std::int32_t handedAt;
        double start;
        int peak;
    };
    struct Case {
        const char* name;
        std::int16_t count;
        std::vector<Spike> spikes;
        std::vector<Expected> alarms;
    };
    // In "rising across the held whole second" the count is reached in frame 640 while the run
    // goes on, so the alarm waits until 768 and takes the -700 of frame 642, yet keeps its date.
    // In the last case the run from 767 is one sample short at the hand-over at 768; it reaches in
    // 769 and still brings the -4,000 of frame 767 to the next alarm.
    const Case cases[] = {
        {"three frames from a whole second", 1, {{640, {5000, 5000, 5000}}}, {{768, 642.0 / 128, 5000}}},
        {"rising across a whole second", 1, {{639, {1000, 3000, 5000}}}, {{768, 641.0 / 128, 5000}}},
        {"falling across a whole second", 1, {{638, {-5000, -3000, -1000}}}, {{768, 640.0 / 128, -5000}}},
        {"across a block inside a second", 1, {{646, {2000, 4000, 3000}}}, {{768, 648.0 / 128, 4000}}},
        {"ending on a whole second", 1, {{638, {700, 900, 800}}}, {{768, 640.0 / 128, 900}}},
        {"two spikes seconds apart", 1, {{640, {5000, 5000, 5000}}, {1280, {5000, 5000, 5000}}},
         {{768, 642.0 / 128, 5000}, {1408, 1282.0 / 128, 5000}}},
        {"two spikes in one second", 1, {{700, {800, 800}}, {720, {-900}}}, {{768, 720.0 / 128, -900}}},
        {"count of three reached twice in one run", 3, {{638, {200, 300, 400, 500, 400, 300}}},
         {{768, 643.0 / 128, 500}}},
        {"a run of three seconds", 1, {{600, std::vector<int>(384, 250)}}, {{768, 768.0 / 128, 250}}},
        {"rising after a count of three", 3, {{700, {101, 101, 101, 5000}}}, {{768, 702.0 / 128, 5000}}},
        {"rising after a count of two", 2, {{700, {101, 101, -3000}}}, {{768, 701.0 / 128, -3000}}},
        {"rising after a count of four", 4, {{700, {150, 150, 150, 150, 150, 4000}}}, {{768, 703.0 / 128, 4000}}},
        {"rising across the held whole second", 3, {{638, {200, 200, 200, 300, -700}}}, {{768, 640.0 / 128, -700}}},
        {"a run short of the count gives nothing", 3, {{700, {5000, 5000}}, {710, {200, 200, 200}}}, {{768, 712.0 / 128, 200}}},
        {"a run reaching its count after a hand-over keeps its start", 3, {{700, {300, 300, 300}}, {767, {-4000, 200, 200}}},
         {{768, 702.0 / 128, 300}, {896, 769.0 / 128, -4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detector_.reset();
        sink_.alarms.clear();
        arm(0, 100, c.count, 1);
        std::vector<int> signal(2048, 0);
        for (const Spike& spike : c.spikes)
            std::copy(spike.offsets.begin(), spike.offsets.end(), signal.begin() + spike.first);
        for (std::size_t first = 0; first < signal.size(); first += 8)
            feed({signal.begin() + static_cast<std::ptrdiff_t>(first), signal.begin() + static_cast<std::ptrdiff_t>(first + 8)},
                 static_cast<std::int32_t>(first));
        ASSERT_EQ(sink_.alarms.size(), c.alarms.size());
        for (std::size_t i = 0; i < c.alarms.size(); ++i) {
            EXPECT_EQ(sink_.alarms[i].sample, c.alarms[i].handedAt);
            EXPECT_EQ(sink_.alarms[i].alarm.start, c.alarms[i].start);
            EXPECT_EQ(sink_.alarms[i].alarm.peak, c.alarms[i].peak * kFactor);
        }
        // What remains of a run after its hand-over must not leave a new alarm waiting.
        EXPECT_FALSE(detector_.anyPending());
    }
}

// Fixed seeds: the same streams on every run, cut into blocks of random sizes.
TEST_F(DetectionTest, RandomStreamsGiveTheAlarmsOfAnIndependentCount)
{
    constexpr int kStreams = 300;
    constexpr std::size_t kSamples = 8 * 128;
    // From signals that cross the level at almost each sample to runs longer than two seconds,
    // which outlast the one-second hold.
    constexpr unsigned kMeanRuns[] = {2, 4, 8, 64, 300};
    std::size_t alarms = 0;
    std::size_t peaksAfterTheReaching = 0;
    for (std::int16_t count = 1; count <= 4; ++count) {
        for (unsigned seed = 1; seed <= kStreams; ++seed) {
            SCOPED_TRACE("count " + std::to_string(count) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            const std::vector<int> signal = randomStream(random, kSamples, 100, kMeanRuns[seed % std::size(kMeanRuns)]);
            const std::vector<CountedAlarm> expected = countAlarms(signal, 100, count, 128);
            detector_.reset();
            sink_.alarms.clear();
            arm(0, 100, count, 1);
            for (std::size_t first = 0; first < signal.size();) {
                // Blocks of 1 to 64 frames, so whole seconds and reachings fall anywhere within a
                // block. The sizes come from the same seeded generator as the signal.
                const std::size_t size = std::min<std::size_t>(1 + random() % 64, signal.size() - first);
                feed({signal.begin() + static_cast<std::ptrdiff_t>(first), signal.begin() + static_cast<std::ptrdiff_t>(first + size)},
                     static_cast<std::int32_t>(first));
                first += size;
            }
            ASSERT_EQ(sink_.alarms.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(sink_.alarms[i].sample, expected[i].handedAt) << "alarm " << i;
                // Dividing by 128, a power of two, is exact in a double, so equality needs no
                // tolerance.
                ASSERT_EQ(sink_.alarms[i].alarm.start, expected[i].lastReaching / 128.0) << "alarm " << i;
                ASSERT_EQ(sink_.alarms[i].alarm.peak, expected[i].peak * kFactor) << "alarm " << i;
                // Counts the alarms whose peak value appears after the last reaching, up to and
                // including the hand-over. The end position is valid because countAlarms returns
                // no alarm handed over past the signal's end.
                const auto reached = signal.begin() + expected[i].lastReaching + 1;
                peaksAfterTheReaching += std::find(reached, signal.begin() + expected[i].handedAt + 1, expected[i].peak)
                    != signal.begin() + expected[i].handedAt + 1;
            }
            alarms += expected.size();
        }
    }
    // The streams hold what the comparison is about.
    EXPECT_GT(alarms, 4000u);
    // A detector that froze the peak when the count was reached would fail on such alarms, so
    // enough of them must occur.
    EXPECT_GT(peaksAfterTheReaching, 50u);
}

TEST_F(DetectionTest, NothingIsRaisedWithoutAlarmLevelsARateOrAnActiveSlot)
{
    struct Case {
        const char* name;
        std::uint16_t maxAlarms;
        std::int32_t frequency;
        std::uint8_t active;
    };
    // Each case breaks one condition and keeps the other two.
    const Case cases[] = {{"maxAlarms 0", 0, 128, 1}, {"rate 0", 1, 0, 1}, {"slot inactive", 1, 128, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detector_.reset();
        input_.maxAlarms = c.maxAlarms;
        input_.frequency = c.frequency;
        input_.thresholds[0].active = c.active;
        // Frames 1 to 256 at 500 counts take in two whole seconds, enough for an alarm if the slot
        // were watched.
        feed(std::vector<int>(256, 500), 1);
        EXPECT_TRUE(sink_.alarms.empty());
        EXPECT_EQ(detector_.slotState(0).counter, 0);
    }
}

TEST_F(DetectionTest, PendingAlarmsSurviveFromBlockToBlockAndResetClearsThem)
{
    feed({101, 101, 101}, 10);
    EXPECT_TRUE(detector_.anyPending());
    feed({0, 0, 0}, 13);
    EXPECT_TRUE(detector_.slotState(0).pending);
    detector_.reset();
    EXPECT_FALSE(detector_.anyPending());
    // Crosses the whole second at frame 128, where the alarm would have been handed over but for
    // the reset.
    feed(std::vector<int>(128, 0), 16);
    EXPECT_TRUE(sink_.alarms.empty());
}

TEST_F(DetectionTest, ABlockOfSeveralSlotsIsWalkedFrameByFrame)
{
    std::vector<int> offsets(24, 0);
    offsets[3] = offsets[4] = offsets[5] = 200;
    // Frames 120 to 143 in one call: the count is reached in frame 125 and the alarm handed over
    // at 128, inside the same block.
    feed(offsets, 120);
    ASSERT_EQ(sink_.alarms.size(), 1u);
    EXPECT_EQ(sink_.alarms[0].sample, 128);
    EXPECT_EQ(sink_.alarms[0].alarm.start, 125.0 / 128);
}

TEST_F(DetectionTest, ATrailingPartOfAFrameIsNotRead)
{
    // One whole frame of three channels and a lone fourth sample over the level. With a count of 1
    // it would set slot 0 pending if it were read.
    const std::vector<std::uint16_t> block{kZero, kZero, kZero, static_cast<std::uint16_t>(kZero + 500)};
    arm(0, 100, 1, 1);
    input_.block = block;
    input_.currentSamples = 1;
    detector_.detect(input_, sink_);
    EXPECT_EQ(detector_.slotState(0).counter, 0);
    EXPECT_FALSE(detector_.anyPending());
}

TEST_F(DetectionTest, ClearingTheCurrentAlarmKeepsTheCounters)
{
    arm(0, 100, 5, 1);
    feed({101, 101}, 1);
    // The lower count takes effect on a slot that has already counted two samples, and frame 3
    // makes it pending.
    arm(0, 100, 1, 1);
    feed({101}, 3);
    ASSERT_TRUE(detector_.anyPending());
    detector_.clearCurrentAlarm();
    EXPECT_FALSE(detector_.anyPending());
    // The slot's own mark outlives the clearing, so anyPending and slotState answer different
    // questions.
    EXPECT_TRUE(detector_.slotState(0).pending);
    // Copied out first, as a field of the packed record cannot be bound to the reference the
    // comparison takes.
    const double start = detector_.currentAlarm().start;
    EXPECT_EQ(start, 0.0);
}

}  // namespace
