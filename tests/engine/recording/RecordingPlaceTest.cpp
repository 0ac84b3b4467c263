#include "tests/engine/recording/RecordingFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <mutex>

#include <sys/stat.h>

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

// The mode bits of an entry.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777u : 0u;
}

// The recording's folder removed while it records: the file comes back where the operator
// looks, whole and finished; when something else took that place, into the root; when the
// root cannot take it either, into a folder of the user's that only the user can read. The log
// says where.
enum class Blocked { Nothing, ItsPlace, TheRoot };

struct RemovedFolderCase {
    const char* name;
    Blocked blocked;
};

TEST_F(RecordingPlaceTest, ARecordingWhoseFolderIsRemovedIsPutBack)
{
    const QString userData = dir_.path() + QStringLiteral("/user data");
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(userData));
    const QString shelter = userData + QStringLiteral("/IOZelvark/Recordings put back");
    const RemovedFolderCase cases[] = {
        {"FolderMadeAgain", Blocked::Nothing},
        {"PlaceTaken", Blocked::ItsPlace},
        {"RootTakenToo", Blocked::TheRoot},
    };
    for (const RemovedFolderCase c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog;
        openAndAcquire();
        ASSERT_TRUE(startSaving());
        ASSERT_TRUE(waitForFrames(40));
        const QString path = tracePath();
        const QString site = siteFolder(path);
        const QString blocker = c.blocked == Blocked::TheRoot ? root() : site;
        {
            // Under the writer's lock: a block written meanwhile would bring the folder back.
            const std::lock_guard lock(control().traceRecorder().accessLock());
            ASSERT_TRUE(QDir(blocker).removeRecursively());
            if (c.blocked != Blocked::Nothing) {
                QFile file(blocker);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        const QString name = QFileInfo(path).fileName();
        const QString expected = c.blocked == Blocked::Nothing    ? path
                                 : c.blocked == Blocked::ItsPlace ? root() + u'/' + name
                                                                  : shelter + u'/' + name;
        ASSERT_TRUE(pumpFor([&] { return QFileInfo::exists(expected); }));
        ASSERT_TRUE(waitForFrames(40));
        ASSERT_TRUE(stopSaving());

        const TraceContent trace = read(expected);
        EXPECT_EQ(trace.header.finishedFlag(), 1);
        EXPECT_EQ(trace.header.samplesPerChannel(), trace.samples.size() / 3);
        ASSERT_GT(trace.samples.size() / 3, 80u);
        expectConsecutiveFrames(trace);
        EXPECT_TRUE(logged(QStringLiteral("The recording \"%1\" was removed while it was written: %2")
                               .arg(path, c.blocked != Blocked::Nothing ? QStringLiteral("it goes on in \"%1\"").arg(expected)
                                                                        : QStringLiteral("it was put back there"))));
        EXPECT_TRUE(logged(QStringLiteral("The files that stood beside it, its alarm file among them, are not put back")));
        if (c.blocked == Blocked::TheRoot) {
            EXPECT_EQ(modeOf(shelter), 0700u);
            EXPECT_EQ(modeOf(QFileInfo(shelter).path()), 0700u);
            EXPECT_EQ(modeOf(expected), 0600u);
        }
        QFile::remove(blocker);
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
    }
    if (dataHomeBefore.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHomeBefore);
}

// A recording's name taken by a link that leads out of the data folder: the recording takes
// the next free name, as for any taken name, and nothing is written where the link leads.
TEST_F(RecordingPlaceTest, ANameTakenByALinkOutOfTheRootTakesTheNextFreeName)
{
    const Watchdog watchdog;
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    openAndAcquire();
    ASSERT_TRUE(startSaving());
    const QString taken = tracePath();
    ASSERT_TRUE(stopSaving());
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/nowhere.trc"), taken));

    ASSERT_TRUE(startSaving()) << logLines("Save failed");
    EXPECT_EQ(tracePath(), taken.chopped(4) + QStringLiteral(" #2.trc"));
    ASSERT_TRUE(waitForFrames(20));
    ASSERT_TRUE(stopSaving());
    EXPECT_EQ(read(tracePath()).header.finishedFlag(), 1);
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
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
