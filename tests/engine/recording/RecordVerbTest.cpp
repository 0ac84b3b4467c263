/*
 * Runs the zvhost program as a separate process against a simulated instrument and compares the
 * lines it prints with the files it leaves in a temporary folder. Runs that need no action midway
 * go through runZvhost, which hands back the exit code and lines at the end; RecordingHost reads
 * the output as it comes, so that a test can act on the file while it is being recorded. The
 * printed facts are checked against file sizes, raw samples and alarm texts, so a wrong line and a
 * wrong file both show. The last test covers arguments that zvhost must refuse.
 */
#include "platform/sync/PumpUntil.h"
#include "tests/support/HostRun.h"
#include "tests/support/RampSignal.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace {

constexpr qint64 kHeaderSize = 0xC000;
// One frame is three channels of two bytes each, so a trace file's frame count is its size less
// the header, divided by 6.
constexpr qint64 kFrameBytes = 6;
// Size of an alarm file without records; each alarm adds kAlarmRecord bytes, so two alarms make
// 1,664 + 2 x 40 = 1,744.
constexpr qint64 kEmptyAlarmFile = 1664;
constexpr qint64 kAlarmRecord = 40;
constexpr int kSecondsRecorded = 20;
constexpr int kRate = 128;
// In milliseconds, as both QProcess and the wait for the growing file take it.
constexpr int kRunTimeout = 90000;

const std::string kOneInstrument = "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\n";

// zvhost on a simulated bus of this configuration, recording under the folder.
zvtest::HostRun runZvhost(const QTemporaryDir& dir, const std::string& config, const QStringList& arguments)
{
    const QString path = dir.filePath("sim.conf");
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before zvhost starts and reads it.
    std::ofstream(path.toStdString()) << config;
    return zvtest::runZvhost(ZVHOST_PATH, path, arguments, kRunTimeout);
}

// The values of the lines "key value", in order.
QStringList valuesOf(const QStringList& lines, const QString& key)
{
    QStringList values;
    for (const QString& line : lines) {
        if (line.startsWith(key + u' '))
            values.append(line.mid(key.size() + 1));
    }
    return values;
}

QStringList textLinesOf(const QString& path)
{
    QFile file(path);
    // Skipping empty parts drops the piece after the last line's "\r\n", so the list's size is the
    // number of lines. A file that cannot be opened gives an empty list, which fails the caller's
    // count.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts)
                                          : QStringList();
}

// The lines of the last alarms of the two spikes, up then down, each with the suffix.
void expectLastAlarms(const QStringList& texts, int count, const QString& suffix)
{
    const QStringList alarms{"  NORTH - SOUTH   0.0044 mm/s", "  NORTH - SOUTH  -0.0044 mm/s"};
    ASSERT_EQ(texts.size(), count);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Counts back from the end of the list: with a count of 1 the only line must be the second
        // alarm (index 2 - 1 + 0 = 1), with 2 the lines are both alarms in order. The count may
        // not exceed 2, or the index goes below zero.
        const QString& expected = alarms[alarms.size() - count + i] + suffix;
        // Only the end of the line is compared; what stands before the channel names is left open.
        EXPECT_TRUE(texts[i].endsWith(expected)) << texts[i].toStdString() << " / " << expected.toStdString();
    }
}

TEST(RecordVerb, PrintsEveryTraceFileItWroteWithItsHeaderFacts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const zvtest::HostRun run =
        runZvhost(dir, zvtest::kRampSignal + kOneInstrument, {"record", "SIM00001", "--seconds", "2", "--dir", dir.path() + "/"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    // A clean line leaves no line of doubt, loaded host or not.
    const QStringList& lines = run.lines;
    // The lines are read by index below, so the exact count must hold first; any additional line
    // fails here and is printed with the others.
    ASSERT_EQ(lines.size(), 8) << run.lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "open 0");
    ASSERT_TRUE(lines[1].startsWith("file " + dir.path() + "/"));
    ASSERT_TRUE(lines[1].endsWith(".trc"));
    EXPECT_EQ(lines[2], "channels 3");
    EXPECT_EQ(lines[3], "rate 128");
    ASSERT_TRUE(lines[4].startsWith("samples "));
    ASSERT_TRUE(lines[5].startsWith("lost "));
    EXPECT_EQ(lines[6], "finished 1");
    EXPECT_EQ(lines[7], "closed");

    const qint64 size = QFileInfo(lines[1].mid(5)).size();
    const qint64 samples = lines[4].mid(8).toLongLong();
    EXPECT_GT(samples, 0);
    EXPECT_EQ(samples, (size - kHeaderSize) / kFrameBytes);
    // Lost samples count the frames the stream sent before the file began: the instrument's
    // sample 16,384 + 16 x (frame mod 2,048) of the first channel starts the file.
    QFile trace(lines[1].mid(5));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    ASSERT_TRUE(trace.seek(kHeaderSize));
    const QByteArray first = trace.read(2);
    ASSERT_EQ(first.size(), 2);
    // The sample is stored low byte first. The casts matter because char may be signed: a low byte
    // of 0x80 or more would otherwise be extended with ones and spoil the high byte.
    const int sample = static_cast<std::uint8_t>(first[0]) | static_cast<std::uint8_t>(first[1]) << 8;
    // The ramp repeats after 2,048 frames, so the lost count is compared modulo that. With 2,348
    // frames lost the first sample is 16,384 + 16 x 300 = 21,184, which gives 300 on both sides.
    EXPECT_EQ((sample - 16384) / 16, lines[5].mid(5).toLongLong() % 2048);
}

// Twenty seconds of an instrument that runs three times faster than real time, with slot 0
// armed (level 100, 3 samples) on a quiet signal, spiking up then down. The synchronised
// recording's first spike lies in what the file gets from the instrument's memory (its line
// reaches only the recording's ".alm"), its second in the stream that follows.
const std::string kArmed = kOneInstrument
                           + "time_scale = 3\nnode.0.site = Rome\nnode.0.alias = SIM00001\n"
                             "node.0.threshold = 1 1 100 3 1 1\nnode.0.alarm_mask = 1 0x1\nnode.0.quiet = 0x7\n";
// The two configurations differ only in where the first spike lies, 300 or 1300. The last number,
// 101 or -101, is just beyond the armed level of 100. These strings are built at start-up in the
// order they are defined, so they must stay after kOneInstrument and before kModeCases.
const std::string kSpikedEarly = kArmed + "node.0.spike = 0 300 3 101\nnode.0.spike = 0 2200 3 -101\n";
const std::string kSpikedLate = kArmed + "node.0.spike = 0 1300 3 101\nnode.0.spike = 0 2200 3 -101\n";

// One recording mode with what it must leave behind. In the optional counts, no value means that
// the file must not be reported at all, while 0 means a file that exists but holds no records.
struct ModeCase {
    const char* name;
    std::string config;
    QStringList options;
    int traceFiles;
    bool synchronised;
    std::optional<int> alarmRecords;  // none: no ".zvk"
    std::optional<int> almLines;      // none: no ".alm"
    std::optional<int> allAlarmsLines;
};

// The device cases expect no trace file: an armed instrument still gets an empty alarm file, one
// without thresholds gets none, and asking for alarm texts there adds no text file. In the
// synchronised case with texts the recording's own file has two lines but the common one only the
// second alarm.
const ModeCase kModeCases[] = {
    {"SyncWithAlarmTexts", kSpikedEarly, {"--mode", "sync", "--alarm-texts"}, 1, true, 2, 2, 1},
    {"SyncWithoutAlarmTexts", kSpikedEarly, {"--mode", "sync"}, 1, true, 2, std::nullopt, std::nullopt},
    {"Device", kSpikedEarly, {"--alarm-texts", "--mode", "device"}, 0, false, 0, std::nullopt, std::nullopt},
    {"DeviceWithoutThresholds", kOneInstrument + "time_scale = 5\n", {"--mode", "device"}, 0, false, std::nullopt,
     std::nullopt, std::nullopt},
    {"PcWithAlarmTexts", kSpikedLate, {"--mode", "pc", "--alarm-texts"}, 1, false, std::nullopt, 2, 2},
};

// GoogleTest finds this by the argument's type and uses it to print a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class RecordVerbModes : public testing::TestWithParam<ModeCase> {};

// Runs one mode to its end, then checks each kind of output line both ways: present with the right
// value where the case expects it, absent where it does not.
TEST_P(RecordVerbModes, PrintWhatTheRecordingWrote)
{
    const ModeCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList arguments =
        QStringList{"record", "SIM00001", "--seconds", QString::number(kSecondsRecorded), "--dir", dir.path() + "/"}
        + c.options;
    const zvtest::HostRun run = runZvhost(dir, c.config, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.lines.join('|').toStdString();
    const QStringList& lines = run.lines;
    EXPECT_EQ(lines.front(), "open 0");
    EXPECT_EQ(lines.back(), "closed");

    const QStringList files = valuesOf(lines, "file");
    const QStringList samples = valuesOf(lines, "samples");
    ASSERT_EQ(files.size(), c.traceFiles);
    ASSERT_EQ(samples.size(), c.traceFiles);
    for (qsizetype i = 0; i < files.size(); ++i) {
        // At least 20 x 128 = 2,560 frames. The seconds asked for are the instrument's, so at a
        // time scale of 3 the run takes about a third of them, and the file may hold more than the
        // minimum.
        EXPECT_GE(samples[i].toLongLong(), kSecondsRecorded * kRate);
        EXPECT_EQ(samples[i].toLongLong(), (QFileInfo(files[i]).size() - kHeaderSize) / kFrameBytes);
    }
    // A file completed from the instrument's memory starts with the recording.
    if (c.synchronised)
        EXPECT_EQ(valuesOf(lines, "lost"), QStringList(files.size(), "0"));
    else
        EXPECT_EQ(valuesOf(lines, "lost").size(), files.size());
    EXPECT_EQ(valuesOf(lines, "finished"), QStringList(files.size(), "1"));

    const QStringList steps = valuesOf(lines, "sync-status");
    if (c.synchronised) {
        // At least a first and a last step are needed: the first carries a byte count in whole
        // units of 512, the last must be "7 0", and whatever lies between starts with 5. With just
        // two steps the loop below does not run.
        ASSERT_GE(steps.size(), 2);
        ASSERT_TRUE(steps.front().startsWith("3 ")) << steps.front().toStdString();
        const qint64 bytes = steps.front().mid(2).toLongLong();
        EXPECT_GT(bytes, 0);
        EXPECT_EQ(bytes % 512, 0);
        for (qsizetype i = 1; i + 1 < steps.size(); ++i)
            EXPECT_TRUE(steps[i].startsWith("5 ")) << steps[i].toStdString();
        EXPECT_EQ(steps.back(), "7 0");
    } else {
        EXPECT_TRUE(steps.isEmpty());
    }

    const QStringList alarmFiles = valuesOf(lines, "zvk");
    // Without an expected record count there must be no such line, so the front() below is reached
    // only when the list has one entry.
    ASSERT_EQ(alarmFiles.size(), c.alarmRecords ? 1 : 0);
    if (c.alarmRecords) {
        const qint64 expected = kEmptyAlarmFile + kAlarmRecord * *c.alarmRecords;
        EXPECT_EQ(valuesOf(lines, "zvk-bytes"), QStringList{QString::number(expected)});
        EXPECT_EQ(QFileInfo(alarmFiles.front()).size(), expected);
    }

    const QStringList textFiles = valuesOf(lines, "alm");
    ASSERT_EQ(textFiles.size(), c.almLines ? 1 : 0);
    if (c.almLines) {
        EXPECT_EQ(valuesOf(lines, "alm-lines"), QStringList{QString::number(*c.almLines)});
        expectLastAlarms(textLinesOf(textFiles.front()), *c.almLines, "");
    }

    const QString allAlarms = dir.path() + "/All alarms.alm";
    EXPECT_EQ(valuesOf(lines, "all-alarms"), c.allAlarmsLines ? QStringList{allAlarms} : QStringList());
    if (c.allAlarmsLines) {
        EXPECT_EQ(valuesOf(lines, "all-alarms-lines"), QStringList{QString::number(*c.allAlarmsLines)});
        expectLastAlarms(textLinesOf(allAlarms), *c.allAlarmsLines, " SIM00001 - Rome");
    }
}

// The generator gives each case its own name in the test list, so names must be unique and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(EachMode, RecordVerbModes, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// The immutable flag of a file, set as an operator's chattr +i would and cleared when the object
// goes; set() is false where the process lacks the right or the file system the flag.
class ImmutableFlag {
public:
    ImmutableFlag() = default;
    // An immutable file cannot be deleted, so the flag has to go before the temporary folder is
    // removed. An object of this class must therefore be declared after its QTemporaryDir, as it
    // is then destroyed first.
    ~ImmutableFlag() { clear(); }
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    bool set(const QString& path)
    {
        // Kept even if the change fails, so that clear() still has a path to work on.
        path_ = path;
        return change(true);
    }
    void clear()
    {
        if (!path_.isEmpty())
            change(false);
        // An empty path makes later calls do nothing, so a test may call clear() more than once
        // before the destructor does.
        path_.clear();
    }

private:
    bool change(bool on) const
    {
        // Opening for reading is enough to change the flags, and is the only way once the file is
        // immutable, as it then refuses to be opened for writing.
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool changed = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // The flags are read, altered in one bit and written back, so the file's other flags stay.
        // If reading failed, nothing is written, because flags would then be 0 and the write would
        // clear them all.
        changed = changed && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return changed;
    }

    QString path_;
};

// zvhost recording into a folder, its output read as it comes.
class RecordingHost {
public:
    RecordingHost(const QTemporaryDir& dir, const std::string& config, int seconds)
    {
        const QString path = dir.filePath("sim.conf");
        std::ofstream(path.toStdString()) << config;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), path);
        // The environment has to be in place before start(), as the process takes it over when it
        // is launched.
        process_.setProcessEnvironment(environment);
        process_.start(ZVHOST_PATH, {"record", "SIM00001", "--seconds", QString::number(seconds), "--dir", dir.path() + "/"});
    }
    ~RecordingHost()
    {
        // Ends a host that a failed or skipped test left running, and waits for it, so that
        // nothing writes into the folder while it is being removed.
        process_.kill();
        process_.waitForFinished();
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // True as soon as a line with this start has been read, including one that came before the
    // call. The deadline covers the whole wait rather than each piece of output; false means that
    // the time ran out or the process ended first.
    bool waitForLine(const QString& start)
    {
        const QDeadlineTimer deadline(kRunTimeout);
        const auto said = [&] { return std::ranges::any_of(lines_, [&](const QString& line) { return line.startsWith(start); }); };
        while (!said()) {
            if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                return false;
            readLines();
        }
        return true;
    }
    bool finish()
    {
        const bool ended = process_.waitForFinished(kRunTimeout);
        // Takes what was printed up to the end, so that lines() is complete after finish() returns
        // true.
        readLines();
        return ended;
    }
    int exitCode() const { return process_.exitCode(); }
    const QStringList& lines() const { return lines_; }

private:
    // Output arrives in arbitrary pieces, so only text up to the last newline becomes lines and
    // the rest waits in pending_. If "clos" comes first and "ed" with its newline later, one line
    // "closed" is added.
    void readLines()
    {
        pending_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        const qsizetype end = pending_.lastIndexOf(u'\n');
        if (end < 0)
            return;
        lines_ += pending_.left(end).split(u'\n', Qt::SkipEmptyParts);
        pending_.remove(0, end + 1);
    }

    QProcess process_;
    QString pending_;
    QStringList lines_;
};

struct ImmutableCase {
    const char* name;
    bool clearedAfterTheFailure;
    const char* finished;
    const char* told;
};

// A file made immutable while zvhost records into it fails the Save; zvhost keeps its control
// until the planned end, so a file writable again by then is finished, and one that is not is
// named after the files as the control closes, with what it holds. Needs the right to set the
// flag, which root has.
TEST(RecordVerb, AFileMadeImmutableIsFinishedOnceWritableWithinTheRunElseNamedAtTheClose)
{
    constexpr int kSeconds = 14;
    constexpr int kTimeScale = 2;
    // The header and four seconds of frames: 49,152 + 4 x 128 x 6 = 52,224 bytes, so the file
    // already holds data when it is made immutable.
    constexpr qint64 kImmutableFrom = kHeaderSize + 4 * kRate * kFrameBytes;
    const ImmutableCase cases[] = {
        {"ClearedWithinTheRun", true, "finished 1", "is finished: it holds "},
        {"ImmutableToTheEnd", false, "finished 0", "cannot be finished (Operation not permitted): it holds "},
    };
    for (const ImmutableCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QElapsedTimer clock;
        clock.start();
        RecordingHost host(dir, kOneInstrument + "time_scale = " + std::to_string(kTimeScale) + "\n", kSeconds);
        QString path;
        // Looks in subfolders too, and leaves the name of the file it found in path for the rest
        // of the test. It is false until the file exists and has reached the size.
        const auto grown = [&] {
            QDirIterator files(dir.path(), {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
            path = files.hasNext() ? files.next() : QString();
            return !path.isEmpty() && QFileInfo(path).size() >= kImmutableFrom;
        };
        ASSERT_TRUE(platform::pumpUntil(grown, std::chrono::milliseconds(kRunTimeout)));
        ImmutableFlag immutable;
        // Skipping leaves the whole test, not just this case; the destructors then clear the flag,
        // stop the host and remove the folder, in that order.
        if (!immutable.set(path))
            GTEST_SKIP() << "the immutable flag cannot be set here";
        ASSERT_TRUE(host.waitForLine(QStringLiteral("log Save failed: the recording file \"%1\" cannot be written").arg(path)))
            << host.lines().join('|').toStdString();
        if (c.clearedAfterTheFailure)
            immutable.clear();
        ASSERT_TRUE(host.finish());
        const qint64 seconds = clock.elapsed() / 1000;
        // The host has ended by now, so clearing the flag can no longer change what it reports; it
        // only lets the folder be removed.
        immutable.clear();
        // Both cases end with 1: a failed Save counts even if the file was finished later.
        EXPECT_EQ(host.exitCode(), 1);
        // 14 seconds at double speed take 7, and one is allowed for rounding, so the run must last
        // at least 6. This rules out a host that stops at the failed Save.
        EXPECT_GE(seconds, kSeconds / kTimeScale - 1) << "the run went on to its planned end";
        const QStringList& lines = host.lines();
        const qsizetype finished = lines.indexOf(QString::fromLatin1(c.finished));
        ASSERT_GE(finished, 0) << lines.join('|').toStdString();
        // Both values are filled in with one call, so a percent sign in the path is not taken for
        // a place marker.
        const QString told = QStringLiteral("log The recording file \"%1\" %2").arg(path, c.told);
        const auto at = std::ranges::find_if(lines, [&](const QString& line) { return line.startsWith(told); });
        ASSERT_NE(at, lines.end()) << lines.join('|').toStdString();
        if (!c.clearedAfterTheFailure) {
            // Compares positions in the output: the message must stand after the "finished 0" line
            // of the file.
            EXPECT_GT(at - lines.begin(), finished) << "said as the control closes, after the files";
            EXPECT_TRUE(at->endsWith(", which its header does not count")) << at->toStdString();
        }
        EXPECT_EQ(lines.back(), "closed");
    }
}

// Each list breaks one rule: no folder, no seconds, zero seconds, an unknown mode, a mode without
// its value, a value after a switch that takes none, and no serial. All must end with exit code 2
// and the usage text on standard error.
TEST(RecordVerb, RefusesMalformedArguments)
{
    const QStringList cases[] = {
        {"SIM00001", "--seconds", "2"},
        {"SIM00001", "--dir", "/tmp"},
        {"SIM00001", "--seconds", "0", "--dir", "/tmp"},
        {"SIM00001", "--seconds", "2", "--dir", "/tmp", "--mode", "tape"},
        {"SIM00001", "--seconds", "2", "--dir", "/tmp", "--mode"},
        {"SIM00001", "--seconds", "2", "--dir", "/tmp", "--alarm-texts", "1"},
        {"--seconds", "2", "--dir", "/tmp"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess zvhost;
        zvhost.start(ZVHOST_PATH, QStringList{"record"} + arguments);
        ASSERT_TRUE(zvhost.waitForFinished(60000));
        EXPECT_EQ(zvhost.exitCode(), 2);
        EXPECT_TRUE(zvhost.readAllStandardError().contains(
            "usage: zvhost record SERIAL --seconds N --dir D [--mode pc|device|sync] [--alarm-texts]"));
    }
}

}  // namespace
