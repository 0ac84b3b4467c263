// The program run as a script runs it, under --snapshot without a display: no box waits, what a
// box would say goes to standard error, and the exit status tells a failed run from a clean one.

#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/startup/Startup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// Generous: an ASAN build on a loaded machine, whose start-up the snapshot waits for; a run that
// waits for a box never ends in it.
constexpr int kRunLimitMs = 240000;
// The snapshot waits for start-up and for the live traces, however long they take on a loaded
// machine: a picture due at once is taken as soon as they are there.
constexpr int kCleanRunSeconds = 0;
// The live traces' sweep bar and the samples before it, as the device windows draw them.
const QRgb kSweepBar = qRgb(0xC0, 0xFF, 0xC0);
const QRgb kFirstTraceColours[] = {qRgb(0, 64, 0), qRgb(0, 0, 64), qRgb(64, 0, 64)};
// A bar stands over a whole trace pane; no letter or toolbar of that colour is as tall. Text over
// the traces (a banner) may cut it into pieces, each at least a few pixels long.
constexpr int kLeastBarPixels = 100;
constexpr int kLeastPiecePixels = 4;
// The newest samples lie just before the bar.
constexpr int kBesideBarColumns = 3;

// A bar of the sweep bar's colour: its columns and the rows it covers.
struct Bar {
    int left;
    int right;
    int top;
    int bottom;
};

// Pieces of the bar's colour in one column join the bar of the column before, or of their own
// column, whose rows they overlap or come near.
std::vector<Bar> sweepBars(const QImage& picture)
{
    std::vector<Bar> pieces;
    const auto join = [&pieces](int x, int top, int bottom) {
        for (Bar& bar : pieces) {
            if (bar.right >= x - 1 && top <= bar.bottom + kLeastBarPixels && bottom >= bar.top - kLeastBarPixels) {
                bar = {bar.left, x, std::min(bar.top, top), std::max(bar.bottom, bottom)};
                return;
            }
        }
        pieces.push_back({x, x, top, bottom});
    };
    for (int x = 0; x < picture.width(); ++x) {
        int run = 0;
        for (int y = 0; y <= picture.height(); ++y) {
            if (y < picture.height() && (picture.pixel(x, y) | 0xFF000000u) == kSweepBar) {
                ++run;
                continue;
            }
            if (run >= kLeastPiecePixels)
                join(x, y - run, y - 1);
            run = 0;
        }
    }
    std::vector<Bar> bars;
    std::copy_if(pieces.begin(), pieces.end(), std::back_inserter(bars),
        [](const Bar& bar) { return bar.bottom - bar.top + 1 >= kLeastBarPixels; });
    return bars;
}

// Trace pixels in the columns just before the bar's left edge, over the rows it covers.
int tracePixelsBefore(const QImage& picture, const Bar& bar, int leftEdge)
{
    int count = 0;
    for (int x = std::max(0, leftEdge - kBesideBarColumns); x < leftEdge; ++x) {
        for (int y = bar.top; y <= bar.bottom; ++y) {
            const QRgb pixel = picture.pixel(x, y) | 0xFF000000u;
            count += static_cast<int>(std::count(std::begin(kFirstTraceColours), std::end(kFirstTraceColours), pixel));
        }
    }
    return count;
}

struct Finished {
    int exitCode = -1;
    bool ended = false;
    QString errors;
};

class UnattendedRunEndToEndTest : public ::testing::Test {
protected:
    // A home, data and runtime folder of this test's own.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZELVARK_BRIDGE"), QStringLiteral(ZV_BRIDGE_LIBRARY));
        env.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), QStringLiteral(ZV_TWO_INSTRUMENTS));
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(name), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        return env;
    }

    // Private to the user, or Qt takes another one.
    QString runtimeFolder() const
    {
        const QString folder = home_.path() + QStringLiteral("/run");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    Finished run(int seconds, const QProcessEnvironment& env) const
    {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZV_MANAGER_EXECUTABLE),
            {QStringLiteral("/nopresentation"), QStringLiteral("--snapshot"),
                QStringLiteral("%1:%2").arg(seconds).arg(picture())});
        Finished result;
        if (!program.waitForStarted())
            return result;
        result.ended = program.waitForFinished(kRunLimitMs);
        if (!result.ended) {
            program.kill();
            program.waitForFinished();
        }
        result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.errors = QString::fromLocal8Bit(program.readAllStandardError());
        return result;
    }

    QString picture() const { return home_.path() + QStringLiteral("/main.png"); }

    // A fleet of count acquiring instruments of the model the demonstration uses, each its own serial.
    QString fleetConfiguration(int count) const
    {
        QString text = QStringLiteral("nodes = %1\n").arg(count);
        for (int node = 0; node < count; ++node) {
            text += QStringLiteral("node.%1.model = 194\nnode.%1.serial = QM3/%2\nnode.%1.acquiring = 1\n")
                        .arg(node)
                        .arg(2001 + node);
        }
        const QString path = home_.path() + QStringLiteral("/fleet.conf");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toLatin1());
        return path;
    }

    QString settingsFile() const
    {
        QDirIterator files(home_.path(), {QStringLiteral("ZelvarkManager.ini")}, QDir::Files | QDir::Dirs,
            QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    std::optional<shell::IniSettings> storedSettings() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? shell::decodeIniSettings(file.readAll()) : std::nullopt;
    }

    QTemporaryDir home_;
};

}  // namespace

TEST_F(UnattendedRunEndToEndTest, ASecondInstanceEndsAtOnceWithAFailureAndSaysWhy)
{
    QLockFile first(runtimeFolder() + u'/' + shell::Startup::kLockFileName);
    ASSERT_TRUE(first.tryLock(0));
    const Finished result = run(600, environment());
    ASSERT_TRUE(result.ended) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, manager::ManagerProgram::kStartFailed);
    EXPECT_TRUE(result.errors.contains(QStringLiteral("Another instance of Zelvark Manager is running.")))
        << result.errors.toStdString();
}

TEST_F(UnattendedRunEndToEndTest, AMissingBridgeIsNamedWithItsVariableAndFailsTheRun)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZELVARK_BRIDGE"), QStringLiteral("/nonexistent/libUsbBridgeZelvark.so"));
    const Finished result = run(600, env);
    ASSERT_TRUE(result.ended) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, manager::ManagerProgram::kStartFailed);
    EXPECT_TRUE(result.errors.contains(QStringLiteral("File not found: /nonexistent/libUsbBridgeZelvark.so")))
        << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("ZELVARK_BRIDGE"))) << result.errors.toStdString();
}

TEST_F(UnattendedRunEndToEndTest, ACleanRunEndsWithZeroAndLeavesTheStoredWindowPlacesAsTheyWere)
{
    const Finished first = run(kCleanRunSeconds, environment());
    ASSERT_TRUE(first.ended) << first.errors.toStdString();
    ASSERT_EQ(first.exitCode, manager::ManagerProgram::kCleanRun) << first.errors.toStdString();
    EXPECT_TRUE(QFile::exists(picture()));
    std::optional<shell::IniSettings> settings = storedSettings();
    ASSERT_TRUE(settings);
    settings->mainWindow = {1, 1500, 3000, 6000, 9000, 0};
    settings->logWindow = {1, 750, 600, 4500, 6000, 0};
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shell::encodeIniSettings(*settings));
    }

    const Finished second = run(kCleanRunSeconds, environment());
    ASSERT_TRUE(second.ended) << second.errors.toStdString();
    EXPECT_EQ(second.exitCode, manager::ManagerProgram::kCleanRun) << second.errors.toStdString();
    const std::optional<shell::IniSettings> kept = storedSettings();
    ASSERT_TRUE(kept);
    // The end stored its state, then closed the windows the picture opened: the last one's close
    // leaves "no window open".
    EXPECT_EQ(kept->applicationState, 3);
    const shell::FormGeometry main = kept->mainWindow;
    const shell::FormGeometry log = kept->logWindow;
    EXPECT_EQ(static_cast<int>(main.top), 1500);
    EXPECT_EQ(static_cast<int>(main.left), 3000);
    EXPECT_EQ(static_cast<int>(main.height), 6000);
    EXPECT_EQ(static_cast<int>(main.width), 9000);
    EXPECT_EQ(static_cast<int>(log.left), 600);
    EXPECT_EQ(static_cast<int>(log.width), 6000);
}

// A snapshot due before start-up has ended is of the started program, which then ends cleanly.
TEST_F(UnattendedRunEndToEndTest, ASnapshotDueBeforeTheStartHasEndedWaitsForIt)
{
    const Finished result = run(0, environment());
    ASSERT_TRUE(result.ended) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, manager::ManagerProgram::kCleanRun) << result.errors.toStdString();
    const QImage shot(picture());
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 400);
}

TEST_F(UnattendedRunEndToEndTest, SettingsThatCannotBeSavedAreToldAndFailTheRun)
{
    const Finished first = run(kCleanRunSeconds, environment());
    ASSERT_EQ(first.exitCode, manager::ManagerProgram::kCleanRun) << first.errors.toStdString();
    const QString path = settingsFile();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));

    const Finished second = run(kCleanRunSeconds, environment());
    ASSERT_TRUE(second.ended) << second.errors.toStdString();
    EXPECT_EQ(second.exitCode, manager::ManagerProgram::kSettingsNotSaved) << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains(QStringLiteral("The settings cannot be saved to ") + path))
        << second.errors.toStdString();
    EXPECT_TRUE(second.errors.contains(QStringLiteral("The settings could not be saved to ") + path))
        << second.errors.toStdString();
}

// The program exactly as main starts it, on a full fleet of acquiring instruments: every window
// and its first layout, the test bench's included, come up under the event loop's own posted work.
TEST_F(UnattendedRunEndToEndTest, AStartOnTwelveAcquiringInstrumentsRunsCleanToItsEnd)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), fleetConfiguration(12));
    const Finished result = run(kCleanRunSeconds, env);
    ASSERT_TRUE(result.ended) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, manager::ManagerProgram::kCleanRun) << result.errors.toStdString();
    EXPECT_FALSE(result.errors.contains(QStringLiteral("event pump"))) << result.errors.toStdString();
    EXPECT_TRUE(QFile::exists(picture()));
}

// What scripts/run writes without a display: the demonstration's windows opened from the device
// list and tiled, each acquiring instrument's with its live traces drawn up to the sweep bar.
TEST_F(UnattendedRunEndToEndTest, ThePictureShowsTheAcquiringInstrumentsLiveTraces)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZELVARK_SIM_CONFIG"), QStringLiteral(ZV_DEMO_INSTRUMENTS));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=" ZV_OFFSCREEN_SCREEN));
    const Finished result = run(kCleanRunSeconds, env);
    ASSERT_TRUE(result.ended) << result.errors.toStdString();
    ASSERT_EQ(result.exitCode, manager::ManagerProgram::kCleanRun) << result.errors.toStdString();
    const QImage shot(picture());
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(ZV_E2E_ARTEFACTS));
    shot.save(QStringLiteral(ZV_E2E_ARTEFACTS "/unattended-picture.png"));

    // One bar a window, the newest samples just before it.
    const std::vector<Bar> bars = sweepBars(shot);
    ASSERT_EQ(bars.size(), 2u) << "the two acquiring instruments' windows";
    for (const Bar& bar : bars)
        EXPECT_GT(tracePixelsBefore(shot, bar, bar.left), 0) << "no trace before the bar at x " << bar.left;
}
