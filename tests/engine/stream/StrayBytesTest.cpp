#include "tests/engine/recording/RecordingFixture.h"
#include "tests/engine/stream/PageHost.h"

#include "standin/exports/SimControl.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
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

    // Frame numbers, first and last, that the log names as holding frames the instrument did
    // not send, or as not checked for them.
    struct Named {
        std::int64_t from = 0;
        std::int64_t last = 0;
    };
    std::vector<Named> namedSpans() const
    {
        static const QRegularExpression kNamed(QStringLiteral(
            "^Stream: frames (\\d+)-(\\d+) \\(\\d+\\.\\d+ s to \\d+\\.\\d+ s\\) (hold \\d+ frames the instrument did not send|could not be checked for "
            "frames the instrument did not send)$"));
        std::vector<Named> spans;
        for (const QVariantList& line : fired(kLog)) {
            if (const QRegularExpressionMatch match = kNamed.match(line[0].toString()); match.hasMatch() && line[1].toInt() == 0)
                spans.push_back({match.captured(1).toLongLong(), match.captured(2).toLongLong()});
        }
        return spans;
    }

    // Walks the file: frame i, dated lost samples + i, holds the generator's frame of that time,
    // or the zero fill of a frame the stream lost, or lies in a span the log names. Returns the
    // frames filled, or -1 with the fault noted.
    static std::int64_t framesFilled(const TraceContent& trace, std::string& fault, const std::vector<Named>& named = {})
    {
        const std::size_t frames = trace.samples.size() / kChannels;
        const std::int64_t first = trace.header.lostSamples();
        std::int64_t filled = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int64_t frame = generatorFrame(trace.samples, i, kChannels);
            const std::int64_t at = first + static_cast<std::int64_t>(i);
            if (frame == at % kPatternFrames
                || std::any_of(named.begin(), named.end(), [at](const Named& span) { return at >= span.from && at <= span.last; }))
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
        ASSERT_TRUE(pumpFor([&] { return sizeOf(tracePath()) >= before + kFrames * kFrameBytes; })) << logLines(QString());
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

// Recordings that end while whole stray blocks keep coming, one before every fourth block of
// the instrument: the stop ends the stream (no pages), or only the saving (pages go on). The
// last blocks of a recording have no block after them to tell a stray one from the
// instrument's own, so none of the recordings' files may end with one.
struct StrayEnd {
    const char* name;
    bool pages;
};

class StrayEndTest : public StrayFixture, public ::testing::WithParamInterface<StrayEnd> {
protected:
    static constexpr int kRecordings = 10;
    static constexpr int kStrayBlockBytes = 48;
    static constexpr double kScale = 4;
};

TEST_P(StrayEndTest, NoRecordingEndsWithAStrayBlock)
{
    const Watchdog watchdog;
    const auto setStrays = simFunction<decltype(&ZvSim_SetStrayBytes)>("ZvSim_SetStrayBytes");
    ASSERT_NE(setStrays, nullptr);
    openAndAcquire();
    ASSERT_TRUE(sim().setTimeScale(kScale));
    std::unique_ptr<zvtest::PageHost> host;
    if (GetParam().pages) {
        host = std::make_unique<zvtest::PageHost>(control());
        control().setTransmittingToDisplay(true);
    }
    for (int recording = 0; recording < kRecordings; ++recording) {
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(16));
        ASSERT_EQ(setStrays(0, kStrayBlockBytes, 4, 0, 7 + recording), 0);
        ASSERT_TRUE(waitForFrames(48 + 8 * recording));
        ASSERT_TRUE(stopSaving());
        ASSERT_EQ(setStrays(0, 0, 0, 0, 0), 0);
    }
    const std::vector<QString> files = traceFiles();
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kRecordings));
    for (const QString& file : files) {
        std::string fault;
        EXPECT_GE(framesFilled(read(file), fault), 0) << file.toStdString() << ": " << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, StrayEndTest, ::testing::Values(StrayEnd{"StreamStops", false}, StrayEnd{"PagesGoOn", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader held up again and again, as a busy desktop holds a process: the host takes a page
// late, for `holdMs` every `everyMs` (of the host's clock, at a bus four times as fast), while a
// whole stray block comes before every fourth block. Every frame of the file is the instrument's
// at its time, the zero fill of a lost one, or in a span the log names.
struct HeldUp {
    const char* name;
    int holdMs;
    int everyMs;
};

class HeldUpReaderTest : public StrayFixture, public ::testing::WithParamInterface<HeldUp> {
protected:
    static constexpr std::int64_t kFrames = 1280;
    static constexpr double kScale = 4;
};

TEST_P(HeldUpReaderTest, NoFrameTheInstrumentDidNotSendStandsInTheFileUnsaid)
{
    const Watchdog watchdog;
    const auto setStrays = simFunction<decltype(&ZvSim_SetStrayBytes)>("ZvSim_SetStrayBytes");
    ASSERT_NE(setStrays, nullptr);
    openAndAcquire();
    ASSERT_TRUE(sim().setTimeScale(kScale));
    zvtest::PageHost host(control());
    auto heldAt = std::chrono::steady_clock::now();
    host.onPage = [&heldAt] {
        if (std::chrono::steady_clock::now() - heldAt < std::chrono::milliseconds(GetParam().everyMs))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().holdMs));
        heldAt = std::chrono::steady_clock::now();
    };
    control().setTransmittingToDisplay(true);
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(16));
    ASSERT_EQ(setStrays(0, 48, 4, 0, 11), 0);
    ASSERT_TRUE(waitForFrames(kFrames));
    ASSERT_EQ(setStrays(0, 0, 0, 0, 0), 0);
    ASSERT_TRUE(stopSaving());

    std::string fault;
    const TraceContent trace = read(traceFiles().front());
    EXPECT_GE(framesFilled(trace, fault, namedSpans()), 0) << fault << "\n" << logLines(QStringLiteral("Stream"));
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldUpReaderTest,
                         ::testing::Values(HeldUp{"TenMsEvery75Ms", 10, 75}, HeldUp{"FiftyMsEvery200Ms", 50, 200}),
                         [](const auto& info) { return std::string(info.param.name); });
