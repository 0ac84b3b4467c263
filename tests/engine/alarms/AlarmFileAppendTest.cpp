#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/alarms/ZvkGolden.h"
#include "tests/engine/stream/StreamFixture.h"
#include "tests/support/FileContent.h"

#include "shared/AlarmEvent.h"
#include "shared/AlarmSettingsBlock.h"
#include "shared/ZvkHeader.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using zvtest::fileContent;
using zvtest::kInfoError;
using zvtest::pumpFor;
using zvtest::ThresholdSim;
using zvtest::Watchdog;

constexpr unsigned int kAllQuiet = 0x7;
constexpr qint32 kMessageRecordingOnFile = 8;
// Eight times the instrument's own pace: the spikes 700 frames on come in under a second.
constexpr double kCatchUpScale = 8;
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

    // Records on file until the alarms of these spikes (frames after saving began, amplitude)
    // have been handed over, then stops acquiring; answers the folder of the trace file. The
    // spikes come a few seconds after the recording began, so they fall inside it; the stream
    // follows the instrument's clock, so that they can be placed ahead of it.
    QString recordAlarms(const AlarmHost& host, const std::vector<std::pair<unsigned int, int>>& spikes)
    {
        const std::size_t before = host.alarms.size();
        control().setSavingOnFile(true);
        EXPECT_TRUE(pumpFor([this] { return hasMessage(kMessageRecordingOnFile) && control().savingOnFile(); }));
        const QString folder = QFileInfo(control().state().fileNames.tracePath()).path();
        // The instrument crawls while the spikes go ahead of what it has made: frames made but
        // not yet sent (a reader behind at the fast pace) may go out before the spikes are added.
        EXPECT_TRUE(sim().setTimeScale(1));
        const unsigned int base = sim().streamCounters(0).framesMade;
        for (const auto& [frame, amplitude] : spikes)
            EXPECT_TRUE(thresholds_.addSpike(0, base + frame, 3, 0, amplitude));
        // Then on at a pace that a reader on a loaded host keeps up with: frames it fell behind
        // by would all be read by the stop.
        EXPECT_TRUE(sim().setTimeScale(kCatchUpScale));
        EXPECT_TRUE(pumpFor([&] { return host.alarms.size() >= before + spikes.size(); }));
        control().setAcquiring(false);
        EXPECT_TRUE(pumpFor([this] { return hasMessage(9); }));
        return folder;
    }

    void recordBothAlarms(const AlarmHost& host)
    {
        ASSERT_TRUE(startAcquiring());
        recordAlarms(host, {{300, 101}, {700, -120}});
    }

    // The alarm files and alarm text files in a recording's folder, by name.
    static QStringList alarmFilesIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.zvk"), QStringLiteral("*.alm")}, QDir::Files, QDir::Name);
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

// A session of two recordings: the first with its alarm file, the second on file only. Each
// alarm goes to the files of the recording it happened in.
TEST_F(AlarmFileAppendTest, EachRecordingOfASessionWritesOnlyItsOwnAlarmFiles)
{
    const Watchdog watchdog;
    shared::AlarmSettingsBlock texts{};
    texts.writeTexts = 1;
    control().setInfoAlarmToSend(texts);
    AlarmHost host(control());

    ASSERT_TRUE(startAcquiring());
    createAlarmFile();
    const QString zvk = control().alarmFile().path();
    const std::size_t created = zvtest::readFile(zvk).size();
    const QString first = recordAlarms(host, {{300, 101}});
    ASSERT_EQ(host.alarms.size(), 1u);

    // The instrument counts its frames from 0 again: the first recording's spike is taken away.
    ASSERT_TRUE(thresholds_.clearSpikes(0));
    clock_.advance(std::chrono::seconds(5));
    clearFired();
    ASSERT_TRUE(startAcquiring());
    const QString second = recordAlarms(host, {{300, -120}});
    ASSERT_EQ(host.alarms.size(), 2u);
    ASSERT_NE(first, second);

    const QStringList firstFiles = alarmFilesIn(first);
    ASSERT_EQ(firstFiles.size(), 2) << firstFiles.join(u',').toStdString();
    EXPECT_EQ(QFileInfo(zvk).path(), first);
    EXPECT_EQ(zvtest::readFile(zvk).size(), created + sizeof(shared::AlarmEvent));
    const QString firstText = first + u'/' + firstFiles.filter(QStringLiteral(".alm")).value(0);
    EXPECT_EQ(fileContent(firstText).count("\r\n"), 1) << fileContent(firstText).toStdString();
    EXPECT_TRUE(fileContent(firstText).contains(" 0.0"));

    const QStringList secondFiles = alarmFilesIn(second);
    ASSERT_EQ(secondFiles.size(), 1) << secondFiles.join(u',').toStdString();
    ASSERT_TRUE(secondFiles[0].endsWith(QStringLiteral(".alm")));
    const QByteArray secondText = fileContent(second + u'/' + secondFiles[0]);
    EXPECT_EQ(secondText.count("\r\n"), 1) << secondText.toStdString();
    EXPECT_TRUE(secondText.contains("-0.0"));
    // The second recording has no alarm file of its own, and says so.
    const auto errors = fired(kInfoError);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), QVariantList{49, 0}), 1);
}

}  // namespace
