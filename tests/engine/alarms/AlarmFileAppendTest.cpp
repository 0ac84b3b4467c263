#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/alarms/ZvkGolden.h"
#include "tests/engine/stream/StreamFixture.h"

#include "shared/AlarmEvent.h"
#include "shared/ZvkHeader.h"

#include <QObject>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::pumpFor;
using zvtest::ThresholdSim;
using zvtest::Watchdog;

constexpr unsigned int kAllQuiet = 0x7;
constexpr qint32 kMessageRecordingOnFile = 8;
constexpr std::size_t kEventsSizeField = offsetof(shared::ZVKHeader, sections) + 4 * sizeof(shared::ZvkSection) + 12;

// Keeps every alarm and acknowledges it at once.
class AlarmHost : public QObject {
public:
    explicit AlarmHost(iozelvark::IOZelvark& control)
    {
        connect(&control, &iozelvark::IOZelvark::alarmReady, this,
                [this, &control](qint32 index, qint16 modulo, qint16 channel, double start, double leng, double total,
                                 double peak) {
                    alarms.push_back({index, modulo, channel, start, leng, total, peak});
                    control.endPlotAlarm();
                });
    }

    std::vector<shared::AlarmEvent> alarms;
};

// Recording on file with one threshold armed and two spikes on the first channel.
class AlarmFileAppendTest : public zvtest::StreamFixture {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        openInstrument();
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setStreamOptions(0, true, 200));
        ASSERT_TRUE(thresholds_.setQuietChannels(0, kAllQuiet));
        control().setPathFile(dir_.path() + "/");
        control().setAlarmActiveChannel(0, 0, 1);
        control().setAlarmLevel(0, 0, 100);
        control().setAlarmCount(0, 0, 3);
        control().setAlarmMode(0, 0, 1);
        control().saveThreshold(1);
        ASSERT_EQ(control().maxAlarms(), 1);
    }

    void createAlarmFile()
    {
        control().runSynchronous([this] {
            control().alarmFileCreator().threadCreateAlarmFile();
            return iozelvark::IOZelvark::JobOutcome{};
        });
        ASSERT_TRUE(pumpFor([this] { return contains(zvtest::kStatusChange, {21, 1}); }));
    }

    // Records on file until both alarms have been handed over, then stops. The spikes come a
    // few seconds after the recording began, so both fall inside it; the stream follows the
    // instrument's clock, so that they can be placed ahead of it.
    void recordBothAlarms(const AlarmHost& host)
    {
        ASSERT_TRUE(startAcquiring());
        control().setSavingOnFile(true);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(kMessageRecordingOnFile) && control().savingOnFile(); }));
        // The instrument crawls while the spikes go ahead of what it has sent.
        ASSERT_TRUE(sim().setTimeScale(1));
        const unsigned int base = sim().streamCounters(0).framesSent;
        ASSERT_TRUE(thresholds_.addSpike(0, base + 300, 3, 0, 101));
        ASSERT_TRUE(thresholds_.addSpike(0, base + 700, 3, 0, -120));
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_TRUE(pumpFor([&host] { return host.alarms.size() >= 2; }));
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    }

    QTemporaryDir dir_;
    ThresholdSim thresholds_;
};

TEST_F(AlarmFileAppendTest, EachHandOverAppendsTheFortyBytesOfItsAlarm)
{
    const Watchdog watchdog;
    createAlarmFile();
    const QString path = control().alarmFile().path();
    const std::vector<std::uint8_t> created = zvtest::readFile(path);
    ASSERT_EQ(created.size(), 1664u);
    AlarmHost host(control());
    clearFired();
    recordBothAlarms(host);
    ASSERT_EQ(host.alarms.size(), 2u);
    const std::vector<std::uint8_t> after = zvtest::readFile(path);
    ASSERT_EQ(after.size(), created.size() + 2 * sizeof(shared::AlarmEvent));
    EXPECT_TRUE(std::equal(created.begin(), created.end(), after.begin()));
    for (std::size_t i = 0; i < 2; ++i) {
        shared::AlarmEvent stored{};
        std::memcpy(&stored, after.data() + created.size() + i * sizeof stored, sizeof stored);
        EXPECT_EQ(std::memcmp(&stored, &host.alarms[i], sizeof stored), 0) << i;
    }
    std::uint32_t eventsSize = 1;
    std::memcpy(&eventsSize, after.data() + kEventsSizeField, sizeof eventsSize);
    EXPECT_EQ(eventsSize, 0u);
    EXPECT_FALSE(contains(kInfoError, {49, 0}));
}

TEST_F(AlarmFileAppendTest, WithoutAnAlarmFileEachHandOverReportsItAndTheAlarmsStillArrive)
{
    const Watchdog watchdog;
    AlarmHost host(control());
    clearFired();
    recordBothAlarms(host);
    EXPECT_EQ(host.alarms.size(), 2u);
    const auto errors = fired(kInfoError);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), QVariantList{49, 0}), 2);
}

}  // namespace
