/*
 * Records the simulator's generator signal to trace files and checks what ends up on disk against
 * what was sent. The generator numbers its frames, so a lost, repeated or reordered frame shows as
 * a break in the numbers read back. Most tests follow one path: acquire, start saving, wait for
 * some frames, end the recording in a particular way, then compare the header's finished flag and
 * sample count with the file's real size. The rest cover late starts, repeated recordings and
 * starts that must write nothing.
 */
#include "tests/engine/recording/RecordingFixture.h"

#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileTime.h"
#include "platform/files/File.h"
#include "standin/exports/SimControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace {

using zvtest::generatorFrame;
using zvtest::kInfoError;
using zvtest::kMessage;
using zvtest::kStatusChange;
using zvtest::PageHost;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

// Where the frames of a file stop following the generator one after the other; empty when
// they all do. first receives the generator frame of the file's first frame.
std::string consecutiveFault(const std::vector<std::uint16_t>& samples, std::int64_t& first, std::int64_t expectedFirst = -1)
{
    // Three channels make a frame; samples left over from an incomplete last frame are not looked
    // at.
    const std::size_t frames = samples.size() / 3;
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int64_t frame = generatorFrame(samples, i, 3);
        if (i == 0)
            first = frame;
        // Generator numbers wrap at 2048: if the first frame is 2047, the next one wanted is 2048
        // % 2048 = 0. Without an expected first frame, the first is compared with itself and
        // passes.
        const std::int64_t wanted = (i == 0 ? (expectedFirst < 0 ? frame : expectedFirst) : first + static_cast<std::int64_t>(i)) % 2048;
        // The check for a negative number is needed for the first frame, which would otherwise
        // match itself even when generatorFrame found no valid number.
        if (frame < 0 || frame != wanted)
            return "frame " + std::to_string(i) + " is generator frame " + std::to_string(frame) + ", not " + std::to_string(wanted);
    }
    // No samples at all also end here, with `first` untouched, so callers check separately that
    // the file holds frames.
    return {};
}

class RecordingTest : public zvtest::RecordingFixture {};

// The plain case from start to stop: the order of events, the file's size, its frames and the
// times in its header.
TEST_F(RecordingTest, RecordsConsecutiveFramesAndFinishesTheHeader)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    const auto events = recorder().fired();
    std::vector<QVariantList> saving;
    // Message 8 and state 8 are gathered into one list in the order they fired, so the first entry
    // shows that the message comes before the state.
    for (const auto& event : events) {
        if ((event.dispid == kMessage && event.args[0].toInt() == 8) || (event.dispid == kStatusChange && event.args[0].toInt() == 8))
            saving.push_back({event.dispid, event.args[0], event.args[1]});
    }
    ASSERT_GE(saving.size(), 1u);
    EXPECT_EQ(saving[0], (QVariantList{kMessage, 8, 0}));
    // startSaving waits for the message only; the state may still be on its way.
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {8, 0}); }));
    EXPECT_TRUE(control().savingOnFile());
    ASSERT_TRUE(waitForFrames(200));
    ASSERT_TRUE(stopSaving());
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(contains(kMessage, {11, 0}));

    const std::vector<QString> files = traceFiles();
    ASSERT_EQ(files.size(), 1u);
    const TraceContent trace = read(files[0]);
    // The division drops an incomplete frame, so the next check fails unless the file ends on a
    // whole one. With 200 frames the size is 49152 + 200 * 6 = 50352 bytes.
    const std::int64_t frames = (trace.size - kHeaderSize) / kFrameBytes;
    EXPECT_EQ(trace.size, kHeaderSize + kFrameBytes * frames);
    EXPECT_GE(frames, 200);
    std::int64_t first = 0;
    EXPECT_EQ(consecutiveFault(trace.samples, first), "");
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_EQ(trace.header.samplesPerChannel(), static_cast<std::uint32_t>(frames));
    EXPECT_EQ(trace.header.polyDataSector(), 64u);
    // The instrument stamped its header region when acquisition began; the file carries it.
    const std::vector<std::uint8_t> region = sim().headerRegion(0, 0);
    ASSERT_GE(region.size(), 0x2Cu);
    iozelvark::protocol::BcdTime stamped{};
    std::memcpy(&stamped, region.data() + 0x20, sizeof stamped);
    // Without this, a region that was never stamped would match a header that was never filled in.
    EXPECT_NE(stamped, iozelvark::protocol::BcdTime{});
    EXPECT_EQ(trace.header.startTime(), stamped);
    const iozelvark::FileTime start = control().state().startFileTime;
    // The end is counted from the start of acquisition, not from the file's first sample: 64
    // samples lost before saving and 192 frames on file give 256 / 128 = 2 seconds.
    const double seconds = static_cast<double>(std::int64_t{trace.header.lostSamples()} + frames) / 128;
    const auto end = iozelvark::systemTimeToBCD(iozelvark::secondsToSystemTime(start, seconds));
    EXPECT_EQ(trace.header.endTime(), end);
}

// Saving begins once the stream has run for ten seconds: the file's first sample is dated where
// the instrument recorded it, by the file's header, by a control opened on the file and by the
// text export of it.
TEST_F(RecordingTest, ALateStartDatesTheFirstSampleWhereItWasRecorded)
{
    const Watchdog watchdog;
    openAndAcquire();
    PageHost host(control());
    control().setTransmittingToDisplay(true);
    // At 128 Hz, ten seconds are 1280 samples per channel; the file must count at least as many as
    // lost.
    ASSERT_TRUE(pumpFor([this] { return control().currentSamples() >= 10 * 128; }));
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(64));
    ASSERT_TRUE(stopSaving());

    const std::vector<QString> files = traceFiles();
    ASSERT_EQ(files.size(), 1u);
    const TraceContent trace = read(files[0]);
    const std::uint32_t lost = trace.header.lostSamples();
    EXPECT_GE(lost, 10u * 128u);
    // The generator begins with the acquisition, so the number of samples missed is also the
    // number of the first frame on file, wrapped: 1300 stays 1300, 2100 becomes 52.
    EXPECT_EQ(generatorFrame(trace.samples, 0, kChannels), std::int64_t{lost % 2048});
    const shared::SystemTime start = iozelvark::bcdToSystemTime(trace.header.startTime());
    // 1300 lost samples put the first one 1300 * 1000 / 128 = 10156 ms after the start. The
    // product is taken in 64 bits, as 32 would overflow for long recordings.
    const QDateTime firstSample = QDateTime(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute, start.second))
                                      .addMSecs(std::int64_t{lost} * 1000 / 128);
    // The first 21 characters end at the tenths of a second, cut and not rounded: 10.156 s reads
    // as 10.1.
    const QString expected = firstSample.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")).left(21);

    // A second control, opened on the finished file instead of the instrument, has to work out the
    // same date from the header alone.
    iozelvark::IOZelvark opened(nullptr, shortOptions());
    ASSERT_EQ(opened.Open(files[0], 0), 0);
    EXPECT_EQ(opened.lostSamples(), lost);
    EXPECT_EQ(opened.getDateFromStart(opened.lostTime()) + u' ' + opened.getTimeFromStart(opened.lostTime()), expected);
    bool exported = false;
    // Once status 7 has been seen the flag stays set, whatever statuses follow.
    QObject::connect(&opened, &iozelvark::IOZelvark::exportFileStatus, &opened,
                     [&exported](qint32 status, qint32) { exported = exported || status == 7; });
    opened.exportTRC2DAT({}, 0, -1);
    ASSERT_TRUE(pumpFor([&exported] { return exported; }));
    QFile dat(files[0] + QStringLiteral(".dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = dat.readAll().split('\n');
    // The date is in the fifth line, so the list must be longer than four before it is indexed.
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines[4].trimmed(), expected.toLatin1());
}

// A recording never reopens the file of an earlier one: saving again in the same acquisition
// records into a file of its own beside it, and the earlier file stays as it was finished.
TEST_F(RecordingTest, SavingAgainRecordsIntoAFileOfItsOwn)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(80));
    ASSERT_TRUE(stopSaving());
    const std::vector<QString> files = traceFiles();
    ASSERT_EQ(files.size(), 1u);
    QFile earlier(files[0]);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // The whole file is kept in memory, so that any later change to it shows, in the header or in
    // the samples. It is closed afterwards because the same QFile is opened again below.
    const QByteArray firstBytes = earlier.readAll();
    earlier.close();

    clearFired();
    // The second start goes by DISPID, so both ways of turning saving on are used here.
    ASSERT_TRUE(startSaving(true));
    ASSERT_TRUE(waitForFrames(80));
    ASSERT_TRUE(stopSaving());

    // Dropping the four characters of ".trc" turns "x.trc" into "x #2.trc".
    const QString second = files[0].chopped(4) + QStringLiteral(" #2.trc");
    EXPECT_EQ(tracePath(), second);
    ASSERT_EQ(traceFiles().size(), 2u);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_TRUE(earlier.readAll() == firstBytes) << "the earlier recording's file changed";
    const TraceContent own = read(second);
    EXPECT_EQ(own.header.finishedFlag(), 1);
    ASSERT_GT(own.samples.size(), 0u);
    EXPECT_EQ(own.header.samplesPerChannel(), own.samples.size() / 3);
    std::int64_t first = 0;
    EXPECT_EQ(consecutiveFault(own.samples, first), "");
}

// Saving is never turned off here: the recording has to be finished by the end of the acquisition
// in the first pass and by the closing of the control in the second.
TEST_F(RecordingTest, StoppingAcquisitionOrClosingFinishesTheFile)
{
    const Watchdog watchdog;
    for (const bool closeControl : {false, true}) {
        openAndAcquire();
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(40));
        const QString path = tracePath();
        if (closeControl) {
            ASSERT_TRUE(control().Close());
            // Close returns before the work is done; the file is read only once the control says
            // it is ready.
            ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
        } else {
            control().setAcquiring(false);
            ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {9, 0}); }));
        }
        EXPECT_FALSE(control().savingOnFile());
        const TraceContent trace = read(path);
        EXPECT_EQ(trace.header.finishedFlag(), 1) << closeControl;
        EXPECT_EQ(trace.header.samplesPerChannel(), (trace.size - kHeaderSize) / kFrameBytes) << closeControl;
        EXPECT_GE(trace.size, kHeaderSize + 40 * kFrameBytes);
        // Removed so that the second pass does not find its name taken by the first one's file.
        QFile::remove(path);
    }
}

// The simulator stops sending in the middle of a recording. The file must be finished without any
// request from the host, while the control goes on counting itself as acquiring.
TEST_F(RecordingTest, AStreamThatFallsSilentFinishesTheFile)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(40));
    const QString path = tracePath();
    ASSERT_TRUE(sim().setFault(0, ZV_FAULT_STREAM_STOPS, 1, false));
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {9, 0}); }));
    EXPECT_TRUE(contains(kMessage, {11, 0}));
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(control().acquiring());
    const TraceContent trace = read(path);
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_EQ(trace.header.samplesPerChannel(), (trace.size - kHeaderSize) / kFrameBytes);
}

// Opens the instrument without starting to acquire, so the request to save has no stream to
// record: it must cause no message, no state and no file.
TEST_F(RecordingTest, SavingWhileNotAcquiringDoesNothing)
{
    openInstrument();
    control().setPathFile(root() + "/");
    control().setSavingOnFile(true);
    control().beep();
    // Delivers events still queued; otherwise the empty list below might only mean that nothing
    // had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(fired(kMessage).empty());
    EXPECT_TRUE(traceFiles().empty());
}

TEST_F(RecordingTest, AFailedWriteEndsSavingOnceAndLeavesAFinishedFile)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(40));
    // Only one write fails, so the engine can still write the header that the checks at the end
    // read.
    platform::File::failNextWrite();
    ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {14, 0}); }));
    // The message tells of the failure, this state that saving is over; the file is examined only
    // after both.
    ASSERT_TRUE(pumpFor([this] { return contains(kStatusChange, {5, 1}); }));
    EXPECT_FALSE(control().savingOnFile());
    control().beep();  // a later exchange: blocks keep coming, nothing more is reported
    // Shows that the stream still runs, without which a single failure message would prove little.
    ASSERT_TRUE(control().streamReader().transmitting());
    EXPECT_EQ(messageCount(14, 0), 1);
    // The file was made: the log names it and why it could not be written, and nothing calls it
    // a file not created.
    const auto errors = fired(kInfoError);
    // Error 49 belongs to a file that could not be made, as in the test of the root below.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), QVariantList{49, 0}), 0);
    EXPECT_TRUE(hasLogLine(QStringLiteral("Save failed: the recording file \"%1\" cannot be written (Input/output error): it holds ")
                               .arg(traceFiles().at(0))));

    const TraceContent trace = read(traceFiles().at(0));
    // A write that fails must not leave part of a frame behind, or the header's count would not
    // match the data.
    EXPECT_EQ((trace.size - kHeaderSize) % kFrameBytes, 0);
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_EQ(trace.header.samplesPerChannel(), (trace.size - kHeaderSize) / kFrameBytes);
}

TEST_F(RecordingTest, ARootThatCannotBeMadeWritesNothing)
{
    openAndAcquire();
    // A plain file stands where a folder is needed, so making the path fails whatever rights the
    // user running the test has.
    const QString blocker = dir_.path() + "/plain";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    control().setPathFile(blocker + "/Data/");
    control().setSavingOnFile(true);
    ASSERT_TRUE(pumpFor([this] { return contains(kMessage, {14, 0}); }));
    // Waited for on its own, as it need not have arrived together with the message.
    EXPECT_TRUE(pumpFor([this] { return contains(kInfoError, {49, 0}); }));
    EXPECT_FALSE(control().savingOnFile());
    EXPECT_TRUE(traceFiles().empty());
    // traceFiles looks only under the usual root, so the blocking file is checked separately for
    // anything written into it.
    EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

}  // namespace
