#include "tests/engine/recording/RecordingFixture.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

class StrayBytesTest : public zvtest::RecordingFixture, public ::testing::WithParamInterface<StrayCase> {
protected:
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

}  // namespace
