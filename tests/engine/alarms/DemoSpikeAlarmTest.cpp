#include "tests/engine/stream/StreamFixture.h"

#include <QFile>
#include <QObject>

#include <string>
#include <vector>

namespace {

using zvtest::pumpFor;
using zvtest::Watchdog;

// The demo's first instrument spikes every 90 s of its frame count: 11,520 frames at 128 Hz.
constexpr qint32 kSpikeEvery = 11520;
constexpr qint32 kRate = 128;
constexpr qint32 kMargin = 2 * kRate;
constexpr qint32 kSpikeFrames = 3;

std::string demoInstruments()
{
    QFile file(QStringLiteral(ZV_DEMO_INSTRUMENTS));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The demo's instruments as scripts/run starts them: QM3/1001 acquires from the start, its
// threshold and spikes stored on it, and the live stream runs with nothing recorded. Its frame
// count runs from the acquisition's start, so the stream crosses a spike 90 s in: an alarm of
// the stream, with no recording to mail or keep it.
class DemoSpikeAlarmTest : public zvtest::StreamFixture {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        streamOnDemand_ = true;
        const std::string demo = demoInstruments();
        ASSERT_FALSE(demo.empty());
        // The instruments' own slow waves, as the program runs on them, not the suites' ramp.
        configure("signal = waves\n" + demo);
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_EQ(control().Open("QM3/1001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(zvtest::kInfoError).empty(); }));
        ASSERT_TRUE(control().readThreshold(1));
        ASSERT_EQ(control().maxAlarms(), 1);
        QObject::connect(&control(), &iozelvark::IOZelvark::alarmReady, &control(),
                         [this](qint32, qint16, qint16, double start, double, double, double) {
                             alarmFrames_.push_back(static_cast<qint64>(start * kRate));
                             control().endPlotAlarm();
                         });
    }

    bool streamUntil(qint32 frame)
    {
        return pumpFor([this, frame] { return control().currentSamples() >= frame; });
    }

    std::vector<qint64> alarmFrames_;
};

TEST_F(DemoSpikeAlarmTest, TheLiveStreamBeforeAnySaveRaisesTheAlarmAtTheSpikesFrameOnly)
{
    const Watchdog watchdog;
    ASSERT_TRUE(startAcquiring());
    ASSERT_EQ(control().startTransmission(), 0);
    // A slow host starts the stream a spike or two into the acquisition: the spike it must
    // catch at the latest is the first one a margin past the stream's first frame.
    ASSERT_TRUE(pumpFor([this] { return control().currentSamples() > 0; }));
    const qint64 lastToCatch = (control().currentSamples() + kMargin + kSpikeEvery - 1) / kSpikeEvery * kSpikeEvery;
    // The alarm reaches the host after the second it belongs to has passed, which a slow host
    // sees well after the stream has gone by.
    ASSERT_TRUE(pumpFor([this] { return !alarmFrames_.empty(); }));
    // On to just before the next spike: the quiet stream between raises nothing.
    ASSERT_TRUE(streamUntil(static_cast<qint32>(alarmFrames_[0] + kSpikeEvery - kMargin)));
    ASSERT_EQ(alarmFrames_.size(), 1u);
    EXPECT_GE(alarmFrames_[0], kSpikeEvery);
    EXPECT_LE(alarmFrames_[0], lastToCatch + kSpikeFrames);
    EXPECT_LT(alarmFrames_[0] % kSpikeEvery, kSpikeFrames);
}

}  // namespace
