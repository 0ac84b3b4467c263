#include "tests/engine/recording/RecordingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

using zvtest::generatorFrame;
using zvtest::kLog;
using zvtest::pumpFor;
using zvtest::TraceContent;
using zvtest::Watchdog;

// Every frame of the file follows the one before it.
void expectConsecutiveFrames(const TraceContent& trace)
{
    const std::size_t frames = trace.samples.size() / 3;
    ASSERT_GT(frames, 0u);
    const std::int64_t first = generatorFrame(trace.samples, 0, 3);
    for (std::size_t i = 1; i < frames; ++i)
        ASSERT_EQ(generatorFrame(trace.samples, i, 3), (first + static_cast<std::int64_t>(i)) % 2048) << "frame " << i;
}

class RecordingPlaceTest : public zvtest::RecordingFixture {
protected:
    bool logged(const QString& part) const
    {
        const auto lines = fired(kLog);
        return std::any_of(lines.begin(), lines.end(), [&](const QVariantList& a) { return a[0].toString().contains(part); });
    }

    // The folder directly under the root that holds the recording.
    QString siteFolder(const QString& path) const
    {
        const QString below = QDir(root()).relativeFilePath(path);
        return root() + u'/' + below.section(u'/', 0, 0);
    }
};

// A second start while the file is being written leaves that recording going on, in its file:
// nothing cuts it unfinished, nothing records its minutes again.
TEST_F(RecordingPlaceTest, StartingAgainWhileRecordingLeavesTheFileGoingOn)
{
    const Watchdog watchdog;
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(60));
    const QString path = tracePath();
    ASSERT_TRUE(startSaving());
    EXPECT_EQ(tracePath(), path);
    ASSERT_TRUE(waitForFrames(60));
    ASSERT_TRUE(stopSaving());

    ASSERT_EQ(traceFiles(), std::vector<QString>{path});
    const TraceContent trace = read(path);
    EXPECT_EQ(trace.header.finishedFlag(), 1);
    EXPECT_EQ(trace.header.samplesPerChannel(), trace.samples.size() / 3);
    ASSERT_GT(trace.samples.size() / 3, 120u);
    expectConsecutiveFrames(trace);
    EXPECT_EQ(filesFinished(), 1);
}

// The recording's folder removed while it records: the file comes back where the operator
// looks, whole and finished, or, when something else took that place, into the root; the log
// says so.
struct RemovedFolderCase {
    const char* name;
    bool blockerInItsPlace;
};

TEST_F(RecordingPlaceTest, ARecordingWhoseFolderIsRemovedIsPutBack)
{
    for (const RemovedFolderCase c : {RemovedFolderCase{"FolderMadeAgain", false}, RemovedFolderCase{"PlaceTaken", true}}) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog;
        openAndAcquire();
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(40));
        const QString path = tracePath();
        const QString site = siteFolder(path);
        {
            // Under the writer's lock: a block written meanwhile would bring the folder back.
            const std::lock_guard lock(control().traceRecorder().accessLock());
            ASSERT_TRUE(QDir(site).removeRecursively());
            if (c.blockerInItsPlace) {
                QFile blocker(site);
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            }
        }
        const QString expected = c.blockerInItsPlace ? root() + u'/' + QFileInfo(path).fileName() : path;
        ASSERT_TRUE(pumpFor([&] { return QFileInfo::exists(expected); }));
        ASSERT_TRUE(waitForFrames(40));
        ASSERT_TRUE(stopSaving());

        const TraceContent trace = read(expected);
        EXPECT_EQ(trace.header.finishedFlag(), 1);
        EXPECT_EQ(trace.header.samplesPerChannel(), trace.samples.size() / 3);
        ASSERT_GT(trace.samples.size() / 3, 80u);
        expectConsecutiveFrames(trace);
        EXPECT_TRUE(logged(QStringLiteral("The recording \"%1\" was removed while it was written: %2")
                               .arg(path, c.blockerInItsPlace ? QStringLiteral("it goes on in \"%1\"").arg(expected)
                                                              : QStringLiteral("it was put back there"))));
        EXPECT_TRUE(logged(QStringLiteral("The files that stood beside it, its alarm file among them, are not put back")));
        QFile::remove(site);
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
    }
}

// A data folder whose parents are gone is made whole by the first recording.
TEST_F(RecordingPlaceTest, ARootWhoseParentsAreMissingIsMade)
{
    const Watchdog watchdog;
    openAndAcquire();
    const QString deep = dir_.path() + QStringLiteral("/gone/Data");
    control().setPathFile(deep + u'/');
    ASSERT_TRUE(startSaving());
    ASSERT_TRUE(waitForFrames(20));
    ASSERT_TRUE(stopSaving());
    EXPECT_TRUE(tracePath().startsWith(deep + u'/')) << tracePath().toStdString();
    EXPECT_EQ(read(tracePath()).header.finishedFlag(), 1);
}

}  // namespace
