#include "tests/engine/recording/RecordingFixture.h"

#include "standin/exports/SimControl.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

using zvtest::generatorFrame;
using zvtest::kInfoError;
using zvtest::kLog;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

constexpr qint32 kWrongReply = 35;
constexpr std::int64_t kPatternFrames = 2048;
constexpr std::uint16_t kZeroSample = 0x8000;

// Bytes no instrument sent, put on the line during a recording: five split frames, six make
// one up. A clock at real speed keeps the reader ahead of the instrument; a fast one lets
// blocks wait, so that the stray bytes can land behind them.
struct StrayCase {
    const char* name;
    std::size_t bytes;
    double scale;
};

class StrayFixture : public zvtest::RecordingFixture {
protected:
    // A stand-in control that the shared simulator wrapper does not carry.
    template <typename Function>
    static Function simFunction(const char* name)
    {
        void* module = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        const auto function = module ? reinterpret_cast<Function>(dlsym(module, name)) : nullptr;
        if (module)
            dlclose(module);
        return function;
    }

    // Frames lost, as the reports of the stream out of step give them.
    std::int64_t reportedLost(int& reports) const
    {
        static const QRegularExpression kReport(QStringLiteral("^Stream out of step before frame \\d+: \\d+ bytes dropped, (\\d+) frames lost$"));
        std::int64_t lost = 0;
        reports = 0;
        for (const QVariantList& line : fired(kLog)) {
            // The report reaches the window's log, not only the debug log.
            if (const QRegularExpressionMatch match = kReport.match(line[0].toString()); match.hasMatch() && line[1].toInt() == 0) {
                lost += match.captured(1).toLongLong();
                ++reports;
            }
        }
        return lost;
    }

    // Walks the file: frame i, dated lost samples + i, holds the generator's frame of that time,
    // or the zero fill of a frame the stream lost. Returns the frames filled, or -1 with the
    // fault noted.
    static std::int64_t framesFilled(const TraceContent& trace, std::string& fault)
    {
        const std::size_t frames = trace.samples.size() / kChannels;
        const std::int64_t first = trace.header.lostSamples();
        std::int64_t filled = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int64_t frame = generatorFrame(trace.samples, i, kChannels);
            if (frame == (first + static_cast<std::int64_t>(i)) % kPatternFrames)
                continue;
            const auto sample = trace.samples.begin() + static_cast<std::ptrdiff_t>(i * kChannels);
            if (frame >= 0 || !std::all_of(sample, sample + kChannels, [](std::uint16_t s) { return s == kZeroSample; })) {
                fault = "frame " + std::to_string(i) + " is out of its place";
                return -1;
            }
            ++filled;
        }
        return filled;
    }
};

class StrayBytesTest : public StrayFixture, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayBytesTest, AreFoundAtTheNextBlocksAndEveryFrameOfTheFileKeepsItsTime)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(100));
    ASSERT_TRUE(sim().setTimeScale(GetParam().scale));
    ASSERT_TRUE(sim().injectRx(0, std::vector<std::uint8_t>(GetParam().bytes, 0x11)));
    ASSERT_TRUE(pumpFor([this] { return contains(kInfoError, {kWrongReply, 0}); })) << "no report while the stream runs";
    ASSERT_TRUE(sim().setTimeScale(kStreamScale));
    ASSERT_TRUE(waitForFrames(100));
    ASSERT_TRUE(stopSaving());

    int reports = 0;
    const std::int64_t lost = reportedLost(reports);
    EXPECT_EQ(reports, 1);
    std::string fault;
    const TraceContent trace = read(traceFiles().front());
    EXPECT_EQ(framesFilled(trace, fault), lost) << fault;
    EXPECT_GE(trace.samples.size() / kChannels, 200u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrayBytesTest,
                         ::testing::Values(StrayCase{"SplitFramesReaderAhead", 5, 1.0}, StrayCase{"MadeUpFrameReaderAhead", 6, 1.0},
                                           StrayCase{"SplitFramesBlocksWaiting", 5, 100.0},
                                           StrayCase{"MadeUpFrameBlocksWaiting", 6, 100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stray bytes that keep coming while the instrument records (blocks of 48 bytes), at a speed
// fast enough for hundreds of strays in a moment and slow enough that a reader under a
// sanitizer keeps up with the instrument, as a real one does by far. Whole blocks that stand in
// for the instrument's own are told apart only by a reader that looks at the line within about
// half a block's time of their coming, which a loaded host keeps at a slower pace.
struct StrayPattern {
    const char* name;
    int bytes;
    int everyBlocks;
    double mostApartMs;
    double scale;
};

class StrayPatternTest : public StrayFixture, public ::testing::WithParamInterface<StrayPattern> {
protected:
    static constexpr std::int64_t kFrames = 640;
    static constexpr unsigned int kSeed = 93;
    static constexpr qint16 kVelocitySlots = 3;

    void SetUp() override
    {
        StrayFixture::SetUp();
        openAndAcquire();
        ASSERT_TRUE(sim().setTimeScale(GetParam().scale));
        connect();
    }

    void connect()
    {
        QObject::connect(&control(), &iozelvark::IOZelvark::alarmReady, &control(), [this](qint32, qint16, qint16, double, double, double, double) {
            ++alarms_;
            control().endPlotAlarm();
        });
    }

    // Records while the stray bytes come, long enough for hundreds of them at the densest.
    void recordWithStrays()
    {
        const auto setStrays = simFunction<decltype(&ZvSim_SetStrayBytes)>("ZvSim_SetStrayBytes");
        ASSERT_NE(setStrays, nullptr);
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(16));
        const StrayPattern& pattern = GetParam();
        ASSERT_EQ(setStrays(0, pattern.bytes, pattern.everyBlocks, pattern.mostApartMs, kSeed), 0);
        const std::int64_t before = sizeOf(tracePath());
        ASSERT_TRUE(pumpFor([&] { return sizeOf(tracePath()) >= before + kFrames * kFrameBytes; }));
        ASSERT_EQ(setStrays(0, 0, 0, 0, 0), 0);
        ASSERT_TRUE(waitForFrames(16));
        ASSERT_TRUE(stopSaving());
    }

    int outOfStepLines() const
    {
        const auto lines = fired(zvtest::kLog);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const QVariantList& line) {
            return line[0].toString().startsWith(QStringLiteral("Stream out of step"));
        }));
    }

    int alarms_ = 0;
};

TEST_P(StrayPatternTest, NoFrameOutOfItsPlaceReachesTheFile)
{
    const Watchdog watchdog;
    recordWithStrays();
    std::string fault;
    const TraceContent trace = read(traceFiles().front());
    const std::int64_t filled = framesFilled(trace, fault);
    EXPECT_GE(filled, 0) << fault;
    // The frames before and after the strays are kept.
    EXPECT_GE(static_cast<std::int64_t>(trace.samples.size() / kChannels) - filled, 32);
    EXPECT_GT(outOfStepLines(), 0);
    // The noisy line is named a few times, not at every fault.
    EXPECT_LE(outOfStepLines(), 4);
}

TEST_P(StrayPatternTest, NoAlarmIsRaisedOnAQuietStream)
{
    const Watchdog watchdog;
    const auto setQuiet = simFunction<decltype(&ZvSim_SetQuietSignal)>("ZvSim_SetQuietSignal");
    ASSERT_NE(setQuiet, nullptr);
    ASSERT_EQ(setQuiet(0, 0x7), 0);
    for (qint16 slot = 0; slot < kVelocitySlots; ++slot) {
        control().setAlarmActiveChannel(0, slot, 1);
        control().setAlarmLevel(0, slot, 100);
        control().setAlarmCount(0, slot, 1);
        control().setAlarmMode(0, slot, 1);
    }
    control().saveThreshold(1);
    ASSERT_EQ(control().maxAlarms(), kVelocitySlots);
    recordWithStrays();
    EXPECT_EQ(alarms_, 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, StrayPatternTest,
                         ::testing::Values(StrayPattern{"OneByteBeforeEveryBlock", 1, 1, 0, 20}, StrayPattern{"OneByteBeforeEverySecondBlock", 1, 2, 0, 20},
                                           StrayPattern{"OneByteEvery1To100Ms", 1, 0, 100, 20}, StrayPattern{"FiveBytesEvery1To100Ms", 5, 0, 100, 20},
                                           StrayPattern{"WholeBlockBeforeEveryFourthBlock", 48, 4, 0, 4},
                                           StrayPattern{"WholeBlocksEvery1To100Ms", 48, 0, 100, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
