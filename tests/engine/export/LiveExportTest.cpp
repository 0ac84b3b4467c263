/*
 * These tests record from a simulated instrument with live export switched on and compare the text
 * file that grows beside the trace with the trace itself. The order is to acquire, switch the
 * export on, start saving, wait for frames, stop saving, and then wait for exportTrace() to turn
 * false before the finished text is read. rowFault carries the main comparison, turning the
 * trace's raw samples into printed velocities and matching them row by row. The last test leaves
 * the export off and checks instead that replayed and live pages stay separate during a recording.
 */
#include "tests/engine/recording/RecordingFixture.h"

#include "iozelvark/naming/TimeTexts.h"
#include "iozelvark/replay/ReplayPages.h"

#include <QDirIterator>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using zvtest::generatorFrame;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

constexpr double kVelocity192 = 4.3687200000000004e-08;
constexpr int kRate = 128;
constexpr int kHeaderLines = 35;
// The instrument at its own pace: a reader on a loaded host keeps up with it, where at the
// fixture's fast pace the frames it falls behind by grow for as long as the test runs, and
// the stop and the close read them all.
constexpr double kOwnPace = 1;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting at '\n' leaves one piece after the last newline: empty in a finished file, possibly
// half a row in one still being written. Dropping it keeps complete lines only. An empty file
// still splits into one empty piece, so removeLast has something to remove.
QList<QByteArray> linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    return lines;
}

// Where the rows stop following the trace's frames one for one; empty when they all do.
std::string rowFault(const QList<QByteArray>& lines, const TraceContent& trace)
{
    // Samples lie interleaved, three to a frame, so frame i, channel c is samples[i * 3 + c].
    const std::size_t frames = trace.samples.size() / 3;
    // With fewer lines than the header has, the difference is negative and the cast makes it huge,
    // so a short file is reported here before any row is indexed.
    if (static_cast<std::size_t>(lines.size() - kHeaderLines) != frames)
        return std::to_string(lines.size() - kHeaderLines) + " rows for " + std::to_string(frames) + " frames";
    for (std::size_t i = 0; i < frames; ++i) {
        const QByteArray& row = lines[kHeaderLines + static_cast<qsizetype>(i)];
        // Three left-aligned fields of 12 characters make 36 bytes, trailing blanks included.
        if (row.size() != 36)
            return "row " + std::to_string(i) + " is " + std::to_string(row.size()) + " bytes";
        for (int c = 0; c < 3; ++c) {
            const double printed = row.mid(12 * c, 12).trimmed().toDouble();
            // Raw 32768 is zero velocity, and the factor 1000 scales to the printed unit. Raw
            // 32769 gives 0.0000437, printed as 0.00004.
            const double value = (trace.samples[i * 3 + static_cast<std::size_t>(c)] - 32768.0) * kVelocity192 * 1000.0;
            // Rounding to five decimals is off by at most 0.000005, while one raw count is worth
            // about 0.0000437. The tolerance lies between them, so it accepts rounding yet catches
            // a sample that is wrong by a single count.
            if (std::abs(printed - value) > 1e-5)
                return "row " + std::to_string(i) + " channel " + std::to_string(c) + " reads " + std::to_string(printed);
        }
    }
    return {};
}

class LiveExportTest : public zvtest::RecordingFixture {
protected:
    QString exportOf(const QString& trace) const { return trace + ".dat"; }

    std::string dateAndClock(double seconds) const
    {
        const iozelvark::FileTime start = control_->state().startFileTime;
        return iozelvark::getDateFromStart(start, seconds) + " " + iozelvark::getTimeFromStart(start, seconds);
    }
};

}  // namespace

TEST_F(LiveExportTest, TheExportFollowsTheRecordingAndIsFinishedWithIt)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(sim().setTimeScale(kOwnPace));
    control().setExportTrace(true);
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(150));
    const QString trace = tracePath();

    const QByteArray golden = readAll(QStringLiteral(ZV_EXPORT_TEST_DATA "/live-header.dat"));
    ASSERT_FALSE(golden.isEmpty());
    // Only the first golden.size() bytes are compared, because rows are already following the
    // header at this point.
    EXPECT_EQ(readAll(exportOf(trace)).left(golden.size()), golden);
    const QList<QByteArray> during = linesOf(exportOf(trace));
    ASSERT_GE(during.size(), kHeaderLines);

    // Exporting the recording that exports live is refused, and its export goes on.
    constexpr qint32 kExportFileStatus = 9;
    control().exportTRC2DAT("", 0, -1);
    control().exportTRC2DAT(trace, 0, -1);
    ASSERT_TRUE(pumpFor([this] { return fired(kExportFileStatus).size() >= 2; }));
    // Both requests must be answered, one status event each, before the recording is stopped;
    // otherwise the refusal would not be shown to happen during the live export.
    EXPECT_EQ(fired(kExportFileStatus), (std::vector<QVariantList>{{9, 1}, {9, 1}}));

    ASSERT_TRUE(stopSaving());
    // The export is finished after saving stops, so the file is read only once the flag has
    // dropped.
    EXPECT_TRUE(pumpFor([this] { return !control().exportTrace(); }));
    const TraceContent content = read(trace);
    const double seconds = static_cast<double>(content.samples.size() / 3) / kRate;
    // Lost samples shift the recording's start as well as its end. With 64 lost at 128 per second,
    // both header times move by half a second.
    const double lost = static_cast<double>(content.header.lostSamples()) / kRate;
    const QList<QByteArray> after = linesOf(exportOf(trace));
    EXPECT_EQ(rowFault(after, content), "");
    EXPECT_EQ(after[4].toStdString(), dateAndClock(lost));
    EXPECT_EQ(after[7].toStdString(), dateAndClock(lost + seconds));
    const std::string duration = iozelvark::formatDuration(seconds);
    // The duration fills a field of 20 characters, padded on the right: a text of 8 characters is
    // followed by 12 blanks.
    EXPECT_EQ(after[22].toStdString(), duration + std::string(20 - duration.size(), ' '));
    // Finishing the export may change the end time and the duration, but these header lines must
    // stay as they were during the recording.
    for (const int line : {0, 1, 10, 13, 16, 19, 25, 28, 33})
        EXPECT_EQ(after[line], during[line]) << line;
}

TEST_F(LiveExportTest, LostTimeFilledWithZerosGivesRowsOfZeros)
{
    const Watchdog watchdog;
    constexpr int kSkipped = 40;
    openAndAcquire(std::string(kOne192) + "node.0.firmware = ZELVARK 192 FIRMWARE V4.20 16 sep 2013\n");
    control().setExportTrace(true);
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(50));
    // The skip is arranged before the beep, and 50 frames are awaited on either side, so the gap
    // falls inside the recording rather than at its edge.
    skipFramesAtResume(kSkipped);
    control().beep();
    ASSERT_TRUE(waitForFrames(50));
    const QString trace = tracePath();
    ASSERT_TRUE(stopSaving());
    ASSERT_TRUE(pumpFor([this] { return !control().exportTrace(); }));

    const TraceContent content = read(trace);
    const QList<QByteArray> rows = linesOf(exportOf(trace));
    EXPECT_EQ(rowFault(rows, content), "");
    const QByteArray zeros = "0.00000     0.00000     0.00000     ";
    // The count is a lower bound, since a measured frame at raw 32768 on all three channels would
    // print the same row.
    EXPECT_GE(std::count(rows.begin(), rows.end(), zeros), kSkipped);
}

TEST_F(LiveExportTest, EveryPartOfASeriesGetsItsOwnExport)
{
    const Watchdog watchdog;
    iozelvark::ControlOptions options = shortOptions();
    // The limit is in bytes: the header plus 200 frames, about 1.6 seconds of recording at 128
    // frames per second.
    options.timing.continuationLimit = kHeaderSize + 200 * kFrameBytes;
    openAndAcquire(kOne192, options);
    ASSERT_TRUE(sim().setTimeScale(kOwnPace));
    control().setExportTrace(true);
    ASSERT_TRUE(startSaving());
    // A thread reading the export's state while parts change never finds it off.
    std::atomic<bool> seenOff = false;
    std::atomic<bool> watching = true;
    std::thread watcher([&] {
        while (watching)
            seenOff = seenOff || !control().exportTrace();
    });
    // The result is kept instead of asserted at once. A failing ASSERT returns from the test, and
    // destroying a thread that has not been joined ends the process.
    const bool threeParts = pumpFor([this] { return traceFiles().size() >= 3; });
    watching = false;
    watcher.join();
    ASSERT_TRUE(threeParts);
    // This covers only the time before stopSaving, after which the flag is expected to drop.
    EXPECT_FALSE(seenOff);
    ASSERT_TRUE(stopSaving());
    ASSERT_TRUE(pumpFor([this] { return !control().exportTrace(); }));

    int exports = 0;
    QDirIterator it(root(), {QStringLiteral("*.trc.dat")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QList<QByteArray> lines = linesOf(it.next());
        ++exports;
        ASSERT_GT(lines.size(), kHeaderLines);
        // A duration field that is no longer blank shows that this part's export was finished, not
        // merely begun.
        EXPECT_NE(lines[22], QByteArray(20, ' ')) << exports;
    }
    EXPECT_EQ(exports, static_cast<int>(traceFiles().size()));
    // Each part's export lies beside it, under its name, and holds its frames.
    for (const QString& part : traceFiles())
        EXPECT_EQ(rowFault(linesOf(exportOf(part)), read(part)), "") << part.toStdString();
}

TEST_F(LiveExportTest, AReplayDuringTheRecordingKeepsBothApart)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    // Three seconds are on disk before the early copy is read, so the two-second window replayed
    // later lies wholly inside it.
    ASSERT_TRUE(waitForFrames(3 * kRate));
    const QString trace = tracePath();
    const TraceContent early = read(trace);

    // A host that takes its time over every page, live or replayed.
    int livePages = 0;
    int liveFaults = 0;
    std::vector<std::vector<float>> replayed;
    QObject::connect(&control(), &iozelvark::IOZelvark::traceReady, &control(), [&](qint32 channel, qint32 point) {
        std::vector<float> values(static_cast<std::size_t>(control().sizeSlot()));
        EXPECT_TRUE(control().getSamples(channel, point, values.data(), control().sizeSlot()));
        if (iozelvark::ReplayPages::owns(point)) {
            replayed.push_back(values);
        } else {
            ++livePages;
            // Dividing by the scale and rounding recovers the raw count. The generator's samples
            // carry their channel in the remainder by 16: raw 16401 on channel 1 leaves 16 and
            // passes, raw 16402 leaves 17 and counts as a fault.
            const int raw = static_cast<int>(std::lround(values.front() / kVelocity192)) + 32768;
            liveFaults += (raw - 16384 - channel) % 16 != 0 ? 1 : 0;
        }
        // The acknowledgement comes 5 ms later from the event loop, so live and replayed pages
        // have to wait for each other.
        QTimer::singleShot(5, &control(), [this] { control().endPlotTraces(); });
    });
    control().setTransmittingToDisplay(true);
    const iozelvark::FileTime start = control().state().startFileTime;
    control().plotTraceFrame(iozelvark::getAbsoluteTime(start, 0.0), 2.0);
    ASSERT_TRUE(pumpFor([&] { return replayed.size() >= 3 && livePages >= 30; }));
    control().setTransmittingToDisplay(false);
    ASSERT_TRUE(stopSaving());

    EXPECT_EQ(liveFaults, 0);
    // Pages are stored in order of arrival, so the index serves as the channel only because a
    // window of 256 frames fits one page per channel.
    for (std::size_t channel = 0; channel < 3; ++channel) {
        ASSERT_EQ(replayed[channel].size(), static_cast<std::size_t>(2 * kRate));
        for (std::size_t frame = 0; frame < replayed[channel].size(); ++frame)
            ASSERT_EQ(replayed[channel][frame], static_cast<float>((early.samples[frame * 3 + channel] - 32768.0) * kVelocity192))
                << channel << " " << frame;
    }
    const TraceContent content = read(trace);
    // Consecutive frames must differ by one, also where the generator's number wraps: from 2047 to
    // 0 the sum is 0 - 2047 + 2048 = 1.
    for (std::size_t i = 1; i < content.samples.size() / 3; ++i)
        ASSERT_EQ((generatorFrame(content.samples, i, 3) - generatorFrame(content.samples, i - 1, 3) + 2048) % 2048, 1) << i;
}
