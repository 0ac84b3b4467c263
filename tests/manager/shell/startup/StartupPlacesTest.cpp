// Where start-up puts the windows whose places the settings file keeps, and what it says about
// the places it keeps its own files in.

#include "iozelvark/control/BridgeLibrary.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/log/LogWindow.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

using shelltest::ShellHarness;
using Outcome = shell::Startup::Outcome;

namespace {

// Gives a test one settings folder for several program runs. storeSettings makes a real first run
// write the file and then changes single fields, so everything the edit doesn't touch keeps its
// first-run value.
class StartupPlacesTest : public ::testing::Test {
protected:
    // A settings file as a first run leaves it, then changed by edit.
    void storeSettings(const std::function<void(shell::IniSettings&)>& edit)
    {
        {
            // The close writes the settings file, and the block ends this run before the file is
            // read and replaced.
            ShellHarness first(base_);
            ASSERT_EQ(first.start(), Outcome::Running);
            first.main().close();
        }
        std::optional<shell::IniSettings> settings = readSettings();
        // A failed assertion in a helper leaves only the helper; the test is marked as failed but
        // its body goes on.
        ASSERT_TRUE(settings);
        edit(*settings);
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shell::encodeIniSettings(*settings));
    }

    // Gives nullopt for a file that cannot be opened as well as for bytes that cannot be decoded,
    // so callers assert on the result before using it.
    std::optional<shell::IniSettings> readSettings() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? shell::decodeIniSettings(file.readAll()) : std::nullopt;
    }

    // base_ ends in a slash, which is why the name can simply be appended.
    QString settingsPath() const { return base_ + QStringLiteral("ZelvarkManager.ini"); }

    // Must stay declared before base_, which is built from its path.
    QTemporaryDir folder_;
    const QString base_ = folder_.path() + QStringLiteral("/Zelvark/");
};

// Frame, client and the remembered values in twips, for messages.
std::string describe(const QRect& rect)
{
    // A rectangle at 200,100 that is 600 wide and 400 high reads "200,100 600x400".
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

}  // namespace

TEST_F(StartupPlacesTest, DamagedPlacesOfTheMainAndLogWindowsAreBroughtInsideTheScreen)
{
    struct Damage {
        const char* what;
        shell::FormGeometry place;
    };
    // The second to fifth values are top, left, height and width in twips, 15 to a pixel. 900000
    // is thus 60000 pixels, far off the screen, and -6000 is a height of -400 pixels.
    const Damage damages[] = {
        {"largest sizes", {1, 0, 0, INT_MAX, INT_MAX, 0}},
        {"far beyond the screen", {1, 900000, 900000, 6000, 9000, 0}},
        {"negative sizes", {1, 300, 300, -6000, -9000, 0}},
    };
    const QRect screen(0, 0, 1024, 768);
    for (const Damage& damage : damages) {
        storeSettings([&](shell::IniSettings& s) {
            s.mainWindow = damage.place;
            s.logWindow = damage.place;
            // The lowest bit, which hides the log window when set, is zero in 4.
            s.logFlags = 4;
        });
        ShellHarness harness(base_);
        ASSERT_EQ(harness.start(), Outcome::Running) << damage.what;
        // Rendering the window makes Qt carry out pending layout and resizes, so the geometry read
        // below is the settled one.
        harness.main().grab();
        for (QWidget* window : {static_cast<QWidget*>(&harness.main()), static_cast<QWidget*>(&harness.context().log().logWindow())}) {
            EXPECT_TRUE(screen.contains(window->frameGeometry())) << damage.what << " " << describe(window->frameGeometry());
            // A frame could lie inside the screen around a client area of no size, so the size is
            // checked as well.
            EXPECT_GT(window->width(), 0) << damage.what;
            EXPECT_GT(window->height(), 0) << damage.what;
        }
        harness.main().close();
        const std::optional<shell::IniSettings> saved = readSettings();
        ASSERT_TRUE(saved);
        // The left edge may stand on the last pixel column at most, 1023 * 15 = 15345 twips. The
        // width may reach the full 15360.
        EXPECT_LE(static_cast<int>(saved->mainWindow.left), (1024 - 1) * 15) << damage.what;
        EXPECT_LE(static_cast<int>(saved->mainWindow.width), 1024 * 15) << damage.what;
    }
}

// The frame's corner is stored and applied, so the window stands where it stood, and so does
// every start after it.
TEST_F(StartupPlacesTest, TheMainWindowComesBackToThePlaceItLeft)
{
    // In pixels: top 100, left 200, height 400, width 600.
    storeSettings([](shell::IniSettings& s) { s.mainWindow = {1, 1500, 3000, 6000, 9000, 0}; });
    // The second run reads what the first one saved, so a shift by the frame's thickness at either
    // saving or applying would show there.
    for (int run = 0; run < 2; ++run) {
        ShellHarness harness(base_);
        ASSERT_EQ(harness.start(), Outcome::Running);
        // The stored corner is that of the frame, but the stored size is that of the client area,
        // hence frameGeometry here and size below.
        EXPECT_EQ(harness.main().frameGeometry().topLeft(), QPoint(200, 100)) << "run " << run;
        EXPECT_EQ(harness.main().size(), QSize(600, 400)) << "run " << run;
        harness.main().close();
        const std::optional<shell::IniSettings> saved = readSettings();
        ASSERT_TRUE(saved);
        EXPECT_EQ(static_cast<int>(saved->mainWindow.top), 1500) << "run " << run;
        EXPECT_EQ(static_cast<int>(saved->mainWindow.left), 3000) << "run " << run;
        EXPECT_EQ(static_cast<int>(saved->mainWindow.height), 6000) << "run " << run;
        EXPECT_EQ(static_cast<int>(saved->mainWindow.width), 9000) << "run " << run;
    }
}

TEST_F(StartupPlacesTest, KeptWindowPlacesAreSavedAsTheyWereRead)
{
    storeSettings([](shell::IniSettings& s) {
        s.mainWindow = {1, 1500, 3000, 6000, 9000, 0};
        s.logWindow = {1, 750, 600, 4500, 6000, 0};
    });
    ShellHarness harness(base_);
    // Set before start, so that it holds during start-up as well as for the save at exit.
    harness.context().settingsStore().setKeepWindowPlaces(true);
    ASSERT_EQ(harness.start(), Outcome::Running);
    // Moves both windows away from their stored places. A save of the real geometry would give a
    // main window top of 20 * 15 = 300 instead of 1500, and a log window left of 450 instead of
    // 600.
    harness.main().setGeometry(10, 20, 790, 780);
    harness.context().log().logWindow().setGeometry(30, 40, 500, 300);
    harness.main().close();
    const std::optional<shell::IniSettings> saved = readSettings();
    ASSERT_TRUE(saved);
    EXPECT_EQ(static_cast<int>(saved->mainWindow.top), 1500);
    EXPECT_EQ(static_cast<int>(saved->mainWindow.width), 9000);
    EXPECT_EQ(static_cast<int>(saved->logWindow.left), 600);
    EXPECT_EQ(static_cast<int>(saved->logWindow.height), 4500);
    // Keeping the places must not stop the rest from being saved: 6 is the state a finished exit
    // leaves.
    EXPECT_EQ(saved->applicationState, 6);
}

// A first run nobody sees (a snapshot without a display) must not decide the next real start's
// window places from its own screen.
TEST_F(StartupPlacesTest, AFirstRunThatKeepsPlacesStoresNoneAndTheNextStartPlacesWindowsOnItsOwnScreen)
{
    {
        // The screen differs from the next run's in both directions, so a place worked out here
        // could not pass for one worked out there.
        ShellHarness unseen(base_, {800, 800});
        unseen.context().settingsStore().setKeepWindowPlaces(true);
        ASSERT_EQ(unseen.start(), Outcome::Running);
        unseen.main().close();
    }
    const std::optional<shell::IniSettings> stored = readSettings();
    ASSERT_TRUE(stored);
    // A width and height of zero mean that no place is stored, which leaves the next start to work
    // one out.
    for (const shell::FormGeometry* place : shell::windowPlaces(*stored)) {
        EXPECT_EQ(static_cast<int>(place->width), 0);
        EXPECT_EQ(static_cast<int>(place->height), 0);
    }

    ShellHarness seen(base_, {1600, 1000});
    ASSERT_EQ(seen.start(), Outcome::Running);
    const shell::IniSettings& placed = seen.context().settings();
    // (24000 - 5700) / 2 = 9150 twips. The first run's 800-pixel screen would have given 3150.
    EXPECT_EQ(static_cast<int>(placed.logWindow.left), (1600 * 15 - 5700) / 2);
    // 15000 - 5655 = 9345 twips, against 6345 on the first run's screen.
    EXPECT_EQ(static_cast<int>(placed.reservedWindow.top), 1000 * 15 - 5655);
    seen.main().close();
}

TEST_F(StartupPlacesTest, ADataFolderThatCannotBeUsedIsToldAtStartUp)
{
    // Opening a file for writing doesn't create its parent folder, so the folder has to exist
    // first.
    QDir().mkpath(base_);
    // A plain file takes the name of the data folder, so the folder cannot be created.
    QFile blocker(base_ + QStringLiteral("Files"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ShellHarness harness(base_);
    ASSERT_EQ(harness.start(), Outcome::Running);
    ASSERT_EQ(harness.prompter.boxes.size(), 1);
    EXPECT_TRUE(harness.prompter.boxes.at(0).contains(base_ + QStringLiteral("Files/"))) << harness.prompter.boxes.at(0).toStdString();
    EXPECT_TRUE(harness.logged(QStringLiteral("The folder %1Files/ cannot be used").arg(base_)));
    harness.main().close();
}

TEST_F(StartupPlacesTest, SettingsThatCannotBeSavedAreToldAtStartUpAndAtExitAndLoggedWhileTheLogStands)
{
    // A folder under the settings file's own name makes each attempt to write that file fail.
    QDir().mkpath(settingsPath());
    ShellHarness harness(base_);
    ASSERT_EQ(harness.start(), Outcome::Running);
    ASSERT_EQ(harness.prompter.boxes.size(), 1);
    EXPECT_TRUE(harness.prompter.boxes.at(0).contains(QStringLiteral("The settings cannot be saved to ") + settingsPath()));
    harness.context().log().logWindow().show();
    bool logShownWhenTold = false;
    // Runs while the exit's box is being asked. The log window must still be up then, though it is
    // gone once the close is over.
    harness.prompter.whenAsked = [&] { logShownWhenTold = harness.context().log().logWindow().isVisible(); };
    harness.main().close();
    EXPECT_TRUE(harness.context().settingsStore().saveFailed());
    ASSERT_EQ(harness.prompter.boxes.size(), 2);
    EXPECT_TRUE(harness.prompter.boxes.at(1).startsWith(
        QStringLiteral("Zelvark Manager|The settings could not be saved to ") + settingsPath()));
    EXPECT_TRUE(logShownWhenTold);
    // A box is recorded as title, bar and text; section from field 1 takes all that follows the
    // first bar, which is what the log must hold.
    EXPECT_TRUE(harness.logged(harness.prompter.boxes.at(1).section(u'|', 1)));
    EXPECT_FALSE(harness.context().log().logWindow().isVisible());
}

// Both failures end the run, and the log line adds the environment variable, which the message box
// leaves out. The second part cancels at the driver question, as OK would go on without
// instruments.
TEST(StartupLibrariesTest, TheLogNamesAMissingLibraryAndTheVariableThatChoosesIt)
{
    const QString bridge = QString::fromStdString(iozelvark::BridgeLibrary::chosenName());
    {
        ShellHarness harness;
        harness.bridge.loadable = false;
        EXPECT_EQ(harness.start(), Outcome::Ended);
        EXPECT_TRUE(harness.logged(
            QStringLiteral("File not found: %1 (the environment variable ZELVARK_BRIDGE names the library to load)").arg(bridge)));
    }
    const QString driver = QString::fromStdString(platform::d2xx::D2xxLibrary::libraryName());
    ShellHarness harness;
    harness.bridge.initResult = 30;
    harness.prompter.answers = {shell::Prompter::Answer::Cancel};
    EXPECT_EQ(harness.start(), Outcome::Ended);
    EXPECT_TRUE(harness.logged(
        QStringLiteral("Driver not found: %1 (the environment variable ZELVARK_D2XX names the library to load)").arg(driver)));
}
