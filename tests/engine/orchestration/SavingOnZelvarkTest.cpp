/*
 * Drives a control against the simulated instrument and checks how a recording into the
 * instrument's own memory starts, is confirmed, gets its name and fails. Tests on a running
 * acquisition go through openAcquiring, which empties the wire log and the event list last, so
 * that later checks see just what the setter under test caused. Evidence comes from three sides:
 * command frames on the wire, events posted to the host, and the control's own flags and code.
 * Events arrive through the Qt event loop, so a test pumps or settles before it relies on one
 * being present or absent.
 */
#include "tests/engine/alarms/ThresholdSim.h"
#include "tests/engine/orchestration/SimRecording.h"
#include "tests/engine/stream/StreamFixture.h"

#include "standin/exports/SimControl.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;
using zvtest::pumpFor;
using zvtest::SimRecording;

constexpr const char* kSited192 = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n"
                                  "node.0.site = Rome\nnode.0.alias = Bridge\n";
// Posted both as a message and as a status change once the recording runs, each with 0 as its
// second value.
constexpr qint32 kRecordingIntoDevice = 7;
constexpr qint32 kRecordingNotStarted = 38;
constexpr int kHeaderStartOffset = 0x20;

class SavingOnZelvarkTest : public zvtest::StreamFixture {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        // A fatal failure here keeps the test body from running, so the tests may call recording_
        // without checking loaded() again.
        ASSERT_TRUE(recording_.loaded());
        ASSERT_TRUE(dir_.isValid());
    }

    // The recording polls shortened; 250 of them still outlast the instrument's delay.
    iozelvark::ControlOptions recordingOptions()
    {
        iozelvark::ControlOptions options = shortOptions();
        // The tests of a recording that is never confirmed sit through every poll, so the interval
        // decides how long they take.
        options.timing.recordingPoll = std::chrono::milliseconds(1);
        return options;
    }

    // A fresh control on the instrument, acquiring (or already told it acquires), with a root.
    void openAcquiring(const std::string& config = kSited192, bool join = false)
    {
        configure(config);
        control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, recordingOptions());
        recorder_ = std::make_unique<zvtest::EventRecorder>(*control_);
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        // The join comes before Open, so the control meets an instrument that is already
        // recording.
        if (join) {
            ASSERT_TRUE(recording_.join(0, 2560));
        }
        ASSERT_EQ(control().Open("QMA/0001", 1), 0);
        // Open returning 0 does not yet mean that its events are here; the first info event is
        // awaited before the path is set and the acquisition started.
        ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
        control().setPathFile(dir_.path() + "/");
        ASSERT_TRUE(startAcquiring());
        // Clearing comes last: the frames and events of opening and acquiring would otherwise be
        // counted as the setter's.
        sim().clearWireLog(0);
        clearFired();
    }

    std::vector<std::string> framesOnWire() const
    {
        std::vector<std::string> frames;
        for (const std::string& event : wireFramesAndPackets(0)) {
            // Command frames are written as numbers with a comma, such as "10,2"; entries without
            // one, such as packets in hex, are dropped.
            if (event.find(',') != std::string::npos)
                frames.push_back(event);
        }
        return frames;
    }

    bool statusPosted(qint32 code) const
    {
        const auto events = fired(kStatusChange);
        // Compares the code alone, whatever the second value is, so a false result rules out every
        // variant of that status.
        return std::any_of(events.begin(), events.end(), [code](const QVariantList& a) { return a[0].toInt() == code; });
    }

    // The start time in partition 0's header, as the recording's name shows it.
    std::string headerStartText() const
    {
        const std::vector<int> t = SimRecording::startTimeOf(sim().headerRegion(0, 0));
        // startTimeOf gives six fields or none; the empty text for a short region keeps the
        // indexing below in range.
        if (t.size() != 6)
            return {};
        char text[32];
        // The fields run from second to year, so they are picked out of order: 9, 4, 17, 5, 3, 14
        // becomes "05-03-2014 17.04.09".
        std::snprintf(text, sizeof text, "%02d-%02d-20%02d %02d.%02d.%02d", t[3], t[4], t[5], t[2], t[1], t[0]);
        return text;
    }

    // Lets every job queued so far end and its events reach the host.
    void settle()
    {
        // The empty job has its turn after those queued before it; the events they posted are then
        // delivered by processEvents, so the order of the two calls matters.
        control().runSynchronous([] { return iozelvark::IOZelvark::JobOutcome{}; });
        QCoreApplication::processEvents();
    }

    std::string code() const { return control_->code().trimmed().toStdString(); }

    QStringList alarmFiles() const
    {
        QStringList files;
        // Subfolders are searched too, so a file counts wherever under the temporary folder it was
        // put.
        QDirIterator it(dir_.path(), {QStringLiteral("*.zvk")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    SimRecording recording_;
    QTemporaryDir dir_;
};

TEST_F(SavingOnZelvarkTest, TenTwoThenPollsUntilTheInstrumentRecords)
{
    openAcquiring();
    control().setSavingOnZelvark(true);
    EXPECT_TRUE(control().savingOnZelvark()) << "the setter returns once the instrument records";
    const std::vector<std::string> frames = framesOnWire();
    const auto start = std::find(frames.begin(), frames.end(), "10,2");
    ASSERT_NE(start, frames.end());
    // Counting begins at the start command, so status queries sent earlier cannot pass for polls
    // of the recording.
    EXPECT_GE(std::count(start, frames.end(), "1,0"), 1);
    EXPECT_TRUE(pumpFor([this] { return contains(kMessage, {kRecordingIntoDevice, 0}); }));
    EXPECT_TRUE(contains(kStatusChange, {kRecordingIntoDevice, 0}));
    EXPECT_TRUE(contains(kMessage, {2, 0}));
    EXPECT_EQ(code(), headerStartText()) << "the recording is named after its start on the instrument";
    EXPECT_TRUE(alarmFiles().isEmpty()) << "no thresholds, no alarm file";
}

TEST_F(SavingOnZelvarkTest, JoiningARunningRecordingSendsNoStartAndTakesItsStartText)
{
    openAcquiring(kSited192, true);
    // Six 16-bit words in BCD, second first: 0x17 is hour 17 and 0x14 is year 14. On a
    // little-endian host the digits land in the low byte, where startTimeOf reads them.
    const std::array<std::uint16_t, 6> start = {0x09, 0x04, 0x17, 0x05, 0x03, 0x14};
    ASSERT_TRUE(sim().setHeaderBytes(0, 0, kHeaderStartOffset, std::span(reinterpret_cast<const std::uint8_t*>(start.data()), 12)));
    control().setSavingOnZelvark(true);
    EXPECT_TRUE(control().savingOnZelvark());
    const std::vector<std::string> frames = framesOnWire();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "10,2"), 0);
    EXPECT_EQ(code(), "05-03-2014 17.04.09");
    EXPECT_TRUE(pumpFor([this] { return contains(kMessage, {kRecordingIntoDevice, 0}); }));
}

// A default header holds no date: the recording keeps the acquisition's start as its name and
// time base instead of a start on 1 January 2000.
TEST_F(SavingOnZelvarkTest, AHeaderWithoutADateKeepsTheAcquisitionsStart)
{
    openAcquiring(kSited192, true);
    const std::string acquisitionStart = code();
    ASSERT_FALSE(acquisitionStart.empty());
    // Read as a date, these zeros would give day 0 of month 0, so the name must stay what it was
    // before the setter ran.
    const std::array<std::uint16_t, 6> noDate{};
    ASSERT_TRUE(sim().setHeaderBytes(0, 0, kHeaderStartOffset, std::span(reinterpret_cast<const std::uint8_t*>(noDate.data()), 12)));
    control().setSavingOnZelvark(true);
    ASSERT_TRUE(control().savingOnZelvark());
    EXPECT_EQ(code(), acquisitionStart);
    // The first ten characters are the date: "05-03-2014" becomes "05/03/2014", the form
    // getDateFromStart returns. This checks the time base apart from the name.
    std::string date = acquisitionStart.substr(0, 10);
    std::replace(date.begin(), date.end(), '-', '/');
    EXPECT_EQ(control().getDateFromStart(0).toStdString(), date);
}

// One way for the start to fail; the name becomes the test's suffix, so it must be unique and made
// of letters, digits or underscores.
struct FailureCase {
    const char* name;
    int fault;
};

class SavingOnZelvarkFailureTest : public SavingOnZelvarkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SavingOnZelvarkFailureTest, EndsWith38AndNoRecording)
{
    openAcquiring();
    // Set after the acquisition runs, so that the fault meets the recording's start and not the
    // opening.
    ASSERT_TRUE(sim().setFault(0, GetParam().fault, 0, false));
    control().setSavingOnZelvark(true);
    // The error is awaited first; the checks that nothing was posted would mean little before the
    // attempt has ended.
    EXPECT_TRUE(pumpFor([this] { return contains(kInfoError, {kRecordingNotStarted, 0}); }));
    EXPECT_FALSE(control().savingOnZelvark());
    EXPECT_FALSE(statusPosted(kRecordingIntoDevice));
    EXPECT_FALSE(contains(kMessage, {kRecordingIntoDevice, 0}));
}

INSTANTIATE_TEST_SUITE_P(Faults, SavingOnZelvarkFailureTest,
                         ::testing::Values(FailureCase{"AcquisitionDrops", ZV_FAULT_RECORDING_DROPS_ACQUISITION},
                                           FailureCase{"NeverConfirmed", ZV_FAULT_RECORDING_NEVER_CONFIRMS}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingOnZelvarkTest, AnUnconfirmedRecordingIsPolledItsWholeLimit)
{
    openAcquiring();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_RECORDING_NEVER_CONFIRMS, 0, false));
    control().setSavingOnZelvark(true);
    ASSERT_TRUE(pumpFor([this] { return contains(kInfoError, {kRecordingNotStarted, 0}); }));
    const std::vector<std::string> frames = framesOnWire();
    const auto start = std::find(frames.begin(), frames.end(), "10,2");
    ASSERT_NE(start, frames.end());
    // A lower bound: giving up before 250 queries fails the test, a few more do not.
    EXPECT_GE(std::count(start, frames.end(), "1,0"), 250);
}

TEST_F(SavingOnZelvarkTest, FalseOnlyClearsTheFlag)
{
    openAcquiring();
    control().setSavingOnZelvark(true);
    ASSERT_TRUE(control().savingOnZelvark());
    // Awaited before the lists are cleared, since a late message from the start would otherwise be
    // taken for one caused by switching off.
    ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {kRecordingIntoDevice, 0}); }));
    sim().clearWireLog(0);
    clearFired();
    control().setSavingOnZelvark(false);
    EXPECT_FALSE(control().savingOnZelvark());
    settle();
    EXPECT_TRUE(framesOnWire().empty());
    // The whole list is compared, so a second message of any kind fails the test.
    EXPECT_EQ(fired(kMessage), (std::vector<QVariantList>{{2, 0}}));
}

TEST_F(SavingOnZelvarkTest, WithThresholdsTheAlarmFileFollows)
{
    zvtest::ThresholdSim thresholds;
    ASSERT_TRUE(thresholds.loaded());
    openAcquiring();
    ASSERT_TRUE(thresholds.setThreshold(0, 1, 1, {300, 3, 1, 1}));
    ASSERT_TRUE(thresholds.setAlarmMask(0, 1, 0x01));
    // The thresholds were set on the instrument's side; the control has to read them before
    // maxAlarms can reflect them.
    ASSERT_TRUE(control().readThreshold(1));
    ASSERT_NE(control().maxAlarms(), 0);
    control().setSavingOnZelvark(true);
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {21, 1}); }));
    ASSERT_EQ(alarmFiles().size(), 1);
    // The alarm file's path carries the start time from the instrument's header, the same text
    // that names the recording.
    EXPECT_TRUE(alarmFiles().front().contains(QString::fromStdString(headerStartText())));
}

TEST_F(SavingOnZelvarkTest, SavingOnFileWhileNotAcquiringDoesNothing)
{
    // Opened but never told to acquire, which is the condition under test; settle then gives a
    // wrongly queued job time to show itself.
    openInstrument(kSited192);
    control().setSavingOnFile(true);
    settle();
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(framesOnWire().empty());
    EXPECT_TRUE(fired(kMessage).empty());
    EXPECT_TRUE(fired(kStatusChange).empty());
}

// The link thread waits for the host's acknowledgement of a page when the setter is called;
// the setter's wait lets the host handle that page and the next ones.
TEST_F(SavingOnZelvarkTest, PagesKeepArrivingWhileTheSetterWaits)
{
    openAcquiring();
    zvtest::PageHost host(control(), false);
    control().setTransmittingToDisplay(true);
    // At least one page must be out and unacknowledged before the setter is called, or the wait
    // under test would not arise.
    ASSERT_TRUE(pumpFor([&host] { return host.traceReadyCount() >= 1; }));
    const int before = host.traceReadyCount();
    // A zero timer fires when the event loop next runs, which is inside the setter's wait. A
    // setter that blocked without handling events would never see the acknowledgement.
    QTimer::singleShot(0, &control(), [&host] { host.acknowledgeFromNowOn(); });
    control().setSavingOnZelvark(true);
    // Nothing pumps events between the setter's return and this line, so the additional pages came
    // in during its wait.
    EXPECT_GT(host.traceReadyCount(), before);
    EXPECT_TRUE(control().savingOnZelvark());
    EXPECT_TRUE(pumpFor([&host, this] { return control().transmittingToDisplay() && host.traceReadyCount() > 10; }))
        << "the stream goes on to the host after the start";
}

}  // namespace
