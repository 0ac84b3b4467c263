#include "tests/engine/alarms/AlarmHistoryFiles.h"
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/stream/StreamFixture.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using zvtest::pumpFor;
using zvtest::Watchdog;

constexpr qint32 kSendMailReady = 7;
constexpr qint32 kAlarmReady = 8;
constexpr const char* kRome = "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n"
                              "node.0.site = Rome\nnode.0.alias = SIM00001\n";

std::string contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A recording saved to file with alarm texts on, on an instrument whose slot 0 spikes twice:
// up in the third second, down in the sixth.
class AlarmTextLiveTest : public zvtest::StreamFixture {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        configure(kRome);
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_EQ(control().Open("SIM00001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(zvtest::kInfoError).empty(); }));
        ASSERT_TRUE(sim().setStreamOptions(0, false, 200));
        ASSERT_TRUE(thresholds_.setQuietChannels(0, 0x7));
        control().setAlarmActiveChannel(0, 0, 1);
        control().setAlarmLevel(0, 0, 100);
        control().setAlarmCount(0, 0, 3);
        control().setAlarmMode(0, 0, 1);
        control().saveThreshold(1);
        ASSERT_EQ(control().maxAlarms(), 1);
        ASSERT_TRUE(thresholds_.addSpike(0, 300, 3, 0, 101));
        ASSERT_TRUE(thresholds_.addSpike(0, 700, 3, 0, -101));
        control().setPathFile(dir_.path() + u'/');
        shared::AlarmSettingsBlock block{};
        block.writeTexts = 1;
        block.lineCounter = 5;
        control().setInfoAlarmToSend(block);
        QObject::connect(&control(), &iozelvark::IOZelvark::alarmReady, &control(), [this] { control().endPlotAlarm(); });
    }

    // The recording's alarm file, as its creation leaves it.
    void makeAlarmFile()
    {
        zvtest::formAlarmFilePath(control());
        ASSERT_FALSE(control().alarmFile().path().isEmpty());
        zvtest::ZvkFileBuilder builder;
        builder.write(QFile::encodeName(control().alarmFile().path()).toStdString());
        zvkBytes_ = builder.bytes().size();
    }

    void recordTwoAlarms()
    {
        clearFired();
        ASSERT_TRUE(startAcquiring());
        makeAlarmFile();
        control().state().savingOnFile = true;
        ASSERT_EQ(control().startTransmission(), 0);
        ASSERT_TRUE(pumpFor([this] { return fired(kAlarmReady).size() >= 2; }));
        control().state().savingOnFile = false;
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    }

    std::string lineOf(int alarm, const char* value)
    {
        const double start = fired(kAlarmReady).at(static_cast<std::size_t>(alarm))[3].toDouble();
        return (control().getDateFromStart(start) + u' ' + control().getTimeFromStart(start)).toStdString()
               + "  NORTH - SOUTH  " + value + " mm/s";
    }

    zvtest::ThresholdSim thresholds_;
    QTemporaryDir dir_;
    std::size_t zvkBytes_ = 0;
};

TEST_F(AlarmTextLiveTest, EachAlarmReachesTheAlarmFileBothTextFilesAndTheMail)
{
    const Watchdog watchdog;
    recordTwoAlarms();
    ASSERT_EQ(fired(kAlarmReady).size(), 2u);
    EXPECT_EQ(static_cast<std::size_t>(QFile(control().alarmFile().path()).size()), zvkBytes_ + 2 * 40);

    const std::string first = lineOf(0, " 0.0044");
    const std::string second = lineOf(1, "-0.0044");
    const QString recording = control().state().fileNames.alarmTextPath();
    EXPECT_TRUE(recording.endsWith(QStringLiteral("/Events ") + control().code().trimmed() + QStringLiteral(".alm"))) << recording.toStdString();
    EXPECT_EQ(contentOf(recording), first + "\r\n" + second + "\r\n");
    EXPECT_EQ(contentOf(control().fileNameALM()), first + " SIM00001 - Rome\r\n" + second + " SIM00001 - Rome\r\n");
    EXPECT_EQ(fired(kSendMailReady), (std::vector<QVariantList>{{1, 6.0}, {1, 7.0}}));
}

TEST_F(AlarmTextLiveTest, DuringAGapDownloadOnlyTheRecordingsLines)
{
    const Watchdog watchdog;
    control().transferState().store(iozelvark::TransferState::Transferring);
    recordTwoAlarms();
    EXPECT_EQ(contentOf(control().state().fileNames.alarmTextPath()),
              lineOf(0, " 0.0044") + "\r\n" + lineOf(1, "-0.0044") + "\r\n");
    EXPECT_FALSE(QFile::exists(control().fileNameALM()));
    EXPECT_TRUE(fired(kSendMailReady).empty());
}

}  // namespace
