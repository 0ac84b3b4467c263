#include "tests/engine/recording/RecordingFixture.h"

#include <QRegularExpression>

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
            if (const QRegularExpressionMatch match = kReport.match(line[0].toString()); match.hasMatch()) {
                lost += match.captured(1).toLongLong();
                ++reports;
            }
        }
        return lost;
    }

    // Walks the file: every frame is one the generator made, each after the one before it or
    // after frames skipped. Returns the frames skipped, or -1 with the fault noted.
    static std::int64_t framesSkipped(const TraceContent& trace, std::string& fault)
    {
        const std::size_t frames = trace.samples.size() / kChannels;
        std::int64_t skipped = 0;
        std::int64_t previous = -1;
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int64_t frame = generatorFrame(trace.samples, i, kChannels);
            if (frame < 0) {
                fault = "frame " + std::to_string(i) + " is no frame of the generator";
                return -1;
            }
            if (previous >= 0)
                skipped += (frame - previous - 1 + kPatternFrames) % kPatternFrames;
            previous = frame;
        }
        return skipped;
    }
};

TEST_P(StrayBytesTest, AreFoundAtTheNextBlocksAndNoFrameOfTheFileIsShifted)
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
    EXPECT_EQ(framesSkipped(trace, fault), lost) << fault;
    EXPECT_GE(trace.samples.size() / kChannels, 200u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrayBytesTest,
                         ::testing::Values(StrayCase{"SplitFramesReaderAhead", 5, 1.0}, StrayCase{"MadeUpFrameReaderAhead", 6, 1.0},
                                           StrayCase{"SplitFramesBlocksWaiting", 5, 100.0},
                                           StrayCase{"MadeUpFrameBlocksWaiting", 6, 100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
