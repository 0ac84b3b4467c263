/*
 * Runs a control against a simulated instrument that spikes twice and checks where the two alarms
 * end up: the recording's alarm file, its text file, the text file shared under fileNameALM, and
 * the mail events. SetUp stores the threshold and the spikes on the instrument, recordTwoAlarms
 * drives one live recording, and stopAcquiring notes the file paths before they are lost. The
 * tests compare a live recording, a recording filled from the instrument's memory, and one made
 * while an export is held open.
 */
#include "tests/engine/alarms/AlarmHistoryFiles.h"
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/engine/orchestration/SimRecording.h"
#include "tests/engine/stream/StreamFixture.h"
#include "tests/support/FileContent.h"
#include "tests/support/ZvkFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zvtest::pumpFor;
using zvtest::Watchdog;

// The numbers up to kSynchronizeFileStatus are event codes, looked up with fired() or contains().
constexpr qint32 kSendMailReady = 7;
constexpr qint32 kAlarmReady = 8;
constexpr qint32 kExportFileStatus = 9;
constexpr qint32 kSynchronizeFileStatus = 11;
// A status carried as the first argument of kSynchronizeFileStatus; it shares its value with
// kSendMailReady but is not an event code.
constexpr qint32 kSynchronised = 7;
// Frames the instrument has recorded, the spikes among them, when the PC joins.
constexpr std::uint32_t kRecordedFrames = 1024;
// This and kExportStopped are first arguments of kExportFileStatus, while kStopTransfer is what
// aborting() is given.
constexpr qint32 kExportProgress = 5;
constexpr qint32 kExportStopped = 8;
constexpr qint32 kStopTransfer = 2;
constexpr const char* kRome = "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n"
                              "node.0.site = Rome\nnode.0.alias = SIM00001\n";

std::string contentOf(const QString& path)
{
    return zvtest::fileContent(path).toStdString();
}

// A recording saved to file with alarm texts on, on an instrument whose slot 0 spikes twice:
// up in the third second, down in the sixth.
class AlarmTextLiveTest : public zvtest::StreamFixture {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        streamOnDemand_ = true;
        configure(kRome);
        // The control has to be replaced before Open and before the signal is connected below,
        // since both belong to the control they were made on.
        if (exportRest_)
            remakeControl(*exportRest_);
        ASSERT_TRUE(thresholds_.loaded());
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_EQ(control().Open("SIM00001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(zvtest::kInfoError).empty(); }));
        ASSERT_TRUE(sim().setStreamOptions(0, false, 200));
        ASSERT_TRUE(thresholds_.setQuietChannels(0, 0x7));
        control().setAlarmActiveChannel(0, 0, 1);
        // Level 100 and count 3 are just met by the spikes below, which are three frames long and
        // 101 counts high. With the factor DetectionTest uses, 101 * 4.36872e-08 m/s is the 0.0044
        // mm/s the lines expect.
        control().setAlarmLevel(0, 0, 100);
        control().setAlarmCount(0, 0, 3);
        control().setAlarmMode(0, 0, 1);
        control().saveThreshold(1);
        ASSERT_EQ(control().maxAlarms(), 1);
        // At 128 frames a second, frame 300 lies 2.34 s and frame 700 5.47 s into the count.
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
        // The path must be formed first, as the builder writes the file to it.
        zvtest::formAlarmFilePath(control());
        ASSERT_FALSE(control().alarmFile().path().isEmpty());
        zvtest::ZvkFileBuilder builder;
        builder.write(QFile::encodeName(control().alarmFile().path()).toStdString());
        // Kept so that a test can tell what the alarms added from what was there at creation.
        zvkBytes_ = builder.bytes().size();
    }

    // The order matters: old events are cleared so that the wait counts this recording's alarms,
    // and the alarm file exists before saving is switched on and the stream starts.
    void recordTwoAlarms()
    {
        clearFired();
        ASSERT_TRUE(startAcquiring());
        makeAlarmFile();
        control().state().savingOnFile = true;
        ASSERT_EQ(control().startTransmission(), 0);
        ASSERT_TRUE(pumpFor([this] { return fired(kAlarmReady).size() >= 2; }));
        control().state().savingOnFile = false;
        stopAcquiring();
    }

    // The recording's alarm files are noted before the stop, which forgets them.
    void stopAcquiring()
    {
        zvkPath_ = control().alarmFile().path();
        textPath_ = control().state().fileNames.alarmTextPath();
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return hasMessage(9); }));
    }

    // Builds the expected line from the start time the event itself reported, its fourth argument,
    // so the test does not depend on the clock. The value must bring its own sign column, a blank
    // or a minus.
    std::string lineOf(int alarm, const char* value)
    {
        const double start = fired(kAlarmReady).at(static_cast<std::size_t>(alarm))[3].toDouble();
        return (control().getDateFromStart(start) + u' ' + control().getTimeFromStart(start)).toStdString()
               + "  NORTH - SOUTH  " + value + " mm/s";
    }

    // A fresh control whose exports rest this long after their last full piece.
    void remakeControl(std::chrono::milliseconds exportRest)
    {
        // The recorder is attached to the old control, so it goes before that control is
        // destroyed; a new one is then attached to the new control.
        recorder_.reset();
        iozelvark::ControlOptions options = shortOptions();
        options.timing.exportRest = exportRest;
        control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
        recorder_ = std::make_unique<zvtest::EventRecorder>(*control_);
    }

    zvtest::ThresholdSim thresholds_;
    QTemporaryDir dir_;
    std::size_t zvkBytes_ = 0;
    QString zvkPath_;
    QString textPath_;
    // Empty leaves the fixture's own control in place. A derived fixture sets it in its
    // constructor, which runs before SetUp reads it.
    std::optional<std::chrono::milliseconds> exportRest_;
};

// An ASCII export of another recording holds its rest, its transfer running, until it is
// stopped.
class AlarmTextDuringExportTest : public AlarmTextLiveTest {
protected:
    // An hour outlasts the test, so the export stays open until it is aborted.
    AlarmTextDuringExportTest() { exportRest_ = std::chrono::hours(1); }

    bool exportStatusSeen(qint32 status) const
    {
        // Looks at the events since the last clearFired, which recordTwoAlarms calls too.
        const auto events = fired(kExportFileStatus);
        return std::any_of(events.begin(), events.end(), [status](const QVariantList& a) { return a[0].toInt() == status; });
    }
};

TEST_F(AlarmTextLiveTest, EachAlarmReachesTheAlarmFileBothTextFilesAndTheMail)
{
    const Watchdog watchdog;
    recordTwoAlarms();
    // The wait ended at two or more alarms; this rules out a third.
    ASSERT_EQ(fired(kAlarmReady).size(), 2u);
    // Each alarm adds one record of 40 bytes behind the content the file was created with.
    EXPECT_EQ(static_cast<std::size_t>(QFile(zvkPath_).size()), zvkBytes_ + 2 * 40);

    const std::string first = lineOf(0, " 0.0044");
    const std::string second = lineOf(1, "-0.0044");
    const QString recording = textPath_;
    EXPECT_TRUE(recording.endsWith(QStringLiteral("/Events ") + control().code().trimmed() + QStringLiteral(".alm"))) << recording.toStdString();
    EXPECT_EQ(contentOf(recording), first + "\r\n" + second + "\r\n");
    // The shared file carries the same lines with the instrument's suffix. The alias equals the
    // serial number, so the suffix stops at the site.
    EXPECT_EQ(contentOf(control().fileNameALM()), first + " SIM00001 - Rome\r\n" + second + " SIM00001 - Rome\r\n");
    EXPECT_EQ(fired(kSendMailReady), (std::vector<QVariantList>{{1, 6.0}, {1, 7.0}}));
}

// The instrument has recorded both spikes into its memory before the PC joins: synchronised
// saving fetches them, and their alarms are handed over during the gap fetch.
TEST_F(AlarmTextLiveTest, DuringAGapDownloadOnlyTheRecordingsLines)
{
    const Watchdog watchdog;
    zvtest::SimRecording recording;
    ASSERT_TRUE(recording.loaded());
    clearFired();
    ASSERT_TRUE(startAcquiring());
    // 1,024 frames are 8 s at 128 Hz, which covers both spikes, the later one ending at frame 702.
    ASSERT_TRUE(recording.join(0, kRecordedFrames));
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return fired(kAlarmReady).size() >= 2; }));
    ASSERT_TRUE(pumpFor([this] { return contains(kSynchronizeFileStatus, {kSynchronised, 0}); }));
    stopAcquiring();
    EXPECT_EQ(contentOf(textPath_), lineOf(0, " 0.0044") + "\r\n" + lineOf(1, "-0.0044") + "\r\n");
    // Alarms found in fetched data go to the recording's own text file, but neither to the shared
    // file nor to the mail.
    EXPECT_FALSE(QFile::exists(control().fileNameALM()));
    EXPECT_TRUE(fired(kSendMailReady).empty());
}

TEST_F(AlarmTextDuringExportTest, AnExportOnTheSameControlLeavesTheLinesAndMailsAlone)
{
    const Watchdog watchdog;
    // One full piece of rows and then the rest, which holds the export.
    const QString source = dir_.filePath(QStringLiteral("exported.trc"));
    // 2,000 frames of three channels at two bytes a sample.
    ASSERT_TRUE(zvtest::TraceFileBuilder().channels(3).rate(128).sampleBytes(2000 * 3 * 2).write(source));
    control().exportTRC2DAT(source, 0, -1);
    // Progress shows that the export is under way before the recording starts; without this wait
    // the two might not overlap.
    ASSERT_TRUE(pumpFor([this] { return exportStatusSeen(kExportProgress); }));

    recordTwoAlarms();
    // Shows that the export was still held while both alarms were written, which is the point of
    // the test.
    ASSERT_FALSE(exportStatusSeen(kExportStopped));
    control().aborting(kStopTransfer);
    ASSERT_TRUE(pumpFor([this] { return exportStatusSeen(kExportStopped); }));

    const std::string first = lineOf(0, " 0.0044");
    const std::string second = lineOf(1, "-0.0044");
    EXPECT_EQ(contentOf(textPath_), first + "\r\n" + second + "\r\n");
    EXPECT_EQ(contentOf(control().fileNameALM()), first + " SIM00001 - Rome\r\n" + second + " SIM00001 - Rome\r\n");
    EXPECT_EQ(fired(kSendMailReady), (std::vector<QVariantList>{{1, 6.0}, {1, 7.0}}));
}

}  // namespace
