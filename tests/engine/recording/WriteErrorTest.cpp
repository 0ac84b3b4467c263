#include "tests/engine/recording/RecordingFixture.h"

#include "iozelvark/naming/BcdConversion.h"
#include "iozelvark/naming/FileTime.h"
#include "platform/files/File.h"


#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zvtest::kInfoError;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

constexpr int kRate = 128;
constexpr qint32 kFileNotCreated = 49;
constexpr std::int64_t kHeaderBytes = 0xC000;
constexpr std::int64_t kFrameSize = 6;

// A finished file counts what it holds, and its end lies where its samples end, counted from
// the recording's start.
void expectFinished(const TraceContent& trace, iozelvark::FileTime start)
{
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    const std::int64_t frames = (trace.size - kHeaderBytes) / kFrameSize;
    EXPECT_EQ(trace.size, kHeaderBytes + frames * kFrameSize);
    EXPECT_EQ(trace.header.samplesPerChannel(), static_cast<std::uint32_t>(frames));
    const double seconds = static_cast<double>(std::int64_t{trace.header.lostSamples()} + frames) / kRate;
    EXPECT_EQ(trace.header.endTime(), iozelvark::systemTimeToBCD(iozelvark::secondsToSystemTime(start, seconds)));
}

// Writes to the trace file refused, as those of a file made immutable, until lifted.
class RefusedWrites {
public:
    explicit RefusedWrites(const QString& path) { platform::File::failWritesOf(path.toStdString()); }
    ~RefusedWrites() { lift(); }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;
    static void lift() { platform::File::failWritesOf({}); }
};

class WriteErrorTest : public zvtest::RecordingFixture {
protected:
    // The file refused writes while it recorded: saving has ended as a failed Save that names
    // the file, the reason and what it holds, and nothing calls it a file not created. Whether
    // the instrument still acquires is the caller's: ending a memory recording restarts it.
    void expectSaveFailedOn(const QString& path)
    {
        ASSERT_TRUE(pumpFor([this] { return messageCount(14, 0) > 0; }));
        EXPECT_FALSE(control().savingOnFile());
        const QString said = QStringLiteral("Save failed: the recording file \"%1\" cannot be written (Operation not permitted): it holds ").arg(path);
        EXPECT_TRUE(hasLogLine(said)) << logLines("Save failed");
        const auto errors = fired(kInfoError);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](const QVariantList& e) { return e[0].toInt() == kFileNotCreated; }), 0);
    }

    bool finishedOnDisk(const QString& path) const { return read(path).header.finishedFlag() == 1; }
};

enum class Cleared { WhileAcquiring, AfterTheStopBeforeClose, AfterTheStopBeforeTheControlGoes };

struct ClearedCase {
    const char* name;
    Cleared when;
};

// A file that cannot be written for a while is finished as soon as it can be again, at the
// latest as the control closes or goes, and holds what was written before the error.
TEST_F(WriteErrorTest, AFileThatCannotBeWrittenForAWhileIsFinishedOnceItCanBe)
{
    const ClearedCase cases[] = {
        {"WhileAcquiring", Cleared::WhileAcquiring},
        {"AfterTheStopBeforeClose", Cleared::AfterTheStopBeforeClose},
        {"AfterTheStopBeforeTheControlGoes", Cleared::AfterTheStopBeforeTheControlGoes},
    };
    for (const ClearedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog;
        openAndAcquire();
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(100));
        const QString path = tracePath();
        const iozelvark::FileTime start = control().state().startFileTime;
        std::int64_t sizeAtError = 0;
        {
            const RefusedWrites refused(path);
            expectSaveFailedOn(path);
            EXPECT_TRUE(control().acquiring()) << "a recording on file alone leaves the acquisition alone";
            // A block on its way as the writes were refused may have gone in before.
            sizeAtError = sizeOf(path);
            EXPECT_EQ(read(path).header.finishedFlag(), 0) << "nothing can be written yet";
            if (c.when != Cleared::WhileAcquiring) {
                control().setAcquiring(false);
                ASSERT_TRUE(pumpFor([this] { return contains(zvtest::kMessage, {9, 0}); }));
                EXPECT_FALSE(finishedOnDisk(path));
            }
        }
        switch (c.when) {
        case Cleared::WhileAcquiring:
            ASSERT_TRUE(pumpFor([&] { return finishedOnDisk(path); }));
            EXPECT_TRUE(control().acquiring());
            ASSERT_TRUE(pumpFor([&] { return hasLogLine(QStringLiteral("The recording file \"%1\" is finished: it holds ").arg(path)); }));
            break;
        case Cleared::AfterTheStopBeforeClose:
            ASSERT_TRUE(control().Close());
            ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
            break;
        case Cleared::AfterTheStopBeforeTheControlGoes:
            control_.reset();
            break;
        }
        const TraceContent trace = read(path);
        expectFinished(trace, start);
        EXPECT_EQ(trace.size, sizeAtError) << "what was written before the error, whole frames";
        EXPECT_GE(trace.header.samplesPerChannel(), 100u);
        recorder_.reset();
        control_.reset();
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
    }
}

// A file that cannot be written again before the control closes is closed as it stands, and
// the close says so: the file, what it holds, and that its header does not count it. Until
// then the window may yet see it written, so the stop says nothing of it.
TEST_F(WriteErrorTest, AFileStillUnwritableAtTheCloseIsSaidToBeLeftUnfinished)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(100));
    const QString path = tracePath();
    const QString unfinished = QStringLiteral("The recording file \"%1\" cannot be finished").arg(path);
    {
        const RefusedWrites refused(path);
        expectSaveFailedOn(path);
        control().setAcquiring(false);
        ASSERT_TRUE(pumpFor([this] { return contains(zvtest::kMessage, {9, 0}); }));
        EXPECT_FALSE(hasLogLine(unfinished));
        ASSERT_TRUE(control().Close());
        ASSERT_TRUE(pumpFor([this] { return control().readyToClose(); }));
    }
    const TraceContent trace = read(path);
    EXPECT_EQ(trace.header.finishedFlag(), 0);
    const std::int64_t frames = (trace.size - kHeaderBytes) / kFrameSize;
    ASSERT_GE(frames, 100);
    EXPECT_NE(trace.header.samplesPerChannel(), static_cast<std::uint32_t>(frames));
    const QString said = QStringLiteral("%1 (Operation not permitted): it holds %2 s (%3 samples per channel), which its header does not count")
                             .arg(unfinished)
                             .arg(static_cast<double>(frames) / kRate, 0, 'f', 1)
                             .arg(frames);
    EXPECT_TRUE(hasLogLine(said)) << logLines(unfinished);
    control_.reset();
    EXPECT_EQ(read(path).header.finishedFlag(), 0) << "the file said to be unfinished stays so";
}

// A write error ends what the Save started, as a Save whose file cannot be made does: the
// recording into the instrument's memory ends with the acquisition, which starts again, and
// the live view goes on.
TEST_F(WriteErrorTest, AWriteErrorEndsTheMemoryRecordingItsSaveStarted)
{
    const Watchdog watchdog;
    openAndAcquire();
    const zvtest::PageHost host(control(), true);
    control().setTransmittingToDisplay(true);
    control().setSaving(true);
    ASSERT_TRUE(pumpFor([this] { return control().savingOnFile() && !traceFiles().empty(); }));
    ASSERT_TRUE(pumpFor([this] { return contains(zvtest::kStatusChange, {13, 1}); }));
    ASSERT_TRUE(waitForFrames(100));
    const QString path = tracePath();
    const iozelvark::FileTime start = control().state().startFileTime;
    sim().clearWireLog(0);
    {
        const RefusedWrites refused(path);
        expectSaveFailedOn(path);
        ASSERT_TRUE(pumpFor([this] { return !control().savingOnZelvark(); }));
        EXPECT_TRUE(pumpFor([this] { return hasLogLine(QStringLiteral("The recording into the instrument's memory that the failed Save started is ended")); }));
        ASSERT_TRUE(pumpFor([this] { return control().acquiring() && control().streamReader().transmitting(); }));
    }
    const std::vector<std::string> wire = wireFramesAndPackets(0);
    EXPECT_TRUE(inOrder(wire, {"4,1", "10,1"})) << ::testing::PrintToString(wire);
    const int pages = host.traceReadyCount();
    EXPECT_TRUE(pumpFor([&] { return host.traceReadyCount() > pages; })) << "the live view goes on";
    EXPECT_TRUE(control().transmittingToDisplay());
    ASSERT_TRUE(pumpFor([&] { return finishedOnDisk(path); }));
    expectFinished(read(path), start);
}

}  // namespace
