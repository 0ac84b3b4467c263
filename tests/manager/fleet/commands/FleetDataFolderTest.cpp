// Moving the data folder: the settings take it, the idle instrument windows record into it next,
// and a folder that cannot be made changes nothing and is reported once.

#include "tests/manager/fleet/commands/FleetHarness.h"

#include "manager/fleet/commands/FleetDataFolder.h"
#include "manager/shell/messages/MsgBox.h"
#include "tests/manager/shell/fakes/windows/FakeDeviceWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

using fleettest::FleetHarness;
using fleettest::SlotKind;

namespace {

// Slot 0 idle, 1 acquiring, 2 saving, 3 a file window, 4 still binding, 5 idle.
const std::vector<fleettest::SlotSpec> kFolderFleet{
    {SlotKind::Idle}, {SlotKind::Acquiring}, {SlotKind::Saving}, {SlotKind::File}, {SlotKind::Binding}, {SlotKind::Idle}};

// Runs the folder commands on the whole shell and reads the outcome from three places: the calls
// recorded by the fake windows, the settings and the message box.
class FleetDataFolderTest : public ::testing::Test {
protected:
    // Gathers the setPathFile calls in slot order. The recorded text carries the slot number, so a
    // comparison shows which window got the folder as well as how often.
    QStringList pathsHandedOut()
    {
        QStringList calls;
        for (int slot = 0; slot < shell::ProgramGlobals::kDeviceWindows; ++slot)
            calls.append(h_.window(slot).memberCalls.filter(QStringLiteral("setPathFile(")));
        return calls;
    }
    // The four folders held in the settings, then the alarm file's full path from the settings
    // store, so a test can compare before and after in one step.
    QStringList folderSettings()
    {
        const shell::IniSettings& s = h_.shell.context().settings();
        return {s.tracePath.folder, s.alarmPath.folder, s.allAlarmsPath.folder, s.snapshotPath.folder,
            h_.shell.context().settingsStore().allAlarmsFile()};
    }
    shell::MsgBox& box() { return h_.shell.context().services().msgBox(); }
    // The box keeps buttons that are currently hidden, hence the filter. A child of a hidden
    // widget is not visible either, so a closed box gives an empty list.
    QStringList visibleButtons()
    {
        QStringList texts;
        for (const QPushButton* button : box().findChildren<QPushButton*>()) {
            if (button->isVisible())
                texts.append(button->text());
        }
        return texts;
    }

    // Declared before the harness and so destroyed after it: the folder is still on disk while the
    // shell closes.
    QTemporaryDir tmp_;
    FleetHarness h_{kFolderFleet};
};

TEST_F(FleetDataFolderTest, ANewFolderIsMadeSetAndHandedToTheIdleInstrumentWindows)
{
    // Not const and without a trailing slash, because setDataFolder() takes the path by reference
    // and writes the completed form back into it.
    QString path = tmp_.path() + QStringLiteral("/Data");
    const QString folder = path + u'/';

    h_.fleet.setDataFolder(path);

    EXPECT_EQ(path, folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(folderSettings(), (QStringList{folder, folder, folder, folder, folder + QStringLiteral("All alarms.alm")}));
    // Slots 0 and 5 are the idle instrument windows; the acquiring, saving, file and binding
    // windows in slots 1 to 4 get no call.
    EXPECT_EQ(pathsHandedOut(),
        (QStringList{QStringLiteral("setPathFile(0,%1)").arg(folder), QStringLiteral("setPathFile(5,%1)").arg(folder)}));
    // The harness closed the box after starting the shell, so a visible one here would be an alert
    // from this command.
    EXPECT_FALSE(box().isVisible());
}

// Uses a regular file as the parent, so making the folder fails whatever rights the user running
// the test has.
TEST_F(FleetDataFolderTest, AFolderUnderARegularFileChangesNothingAndIsReportedOnce)
{
    QFile file(tmp_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString path = file.fileName() + QStringLiteral("/Data/");
    const QStringList before = folderSettings();
    // Starting the shell may have logged already, so only lines past this count are looked at.
    const qsizetype logLines = h_.shell.logLines().size();

    h_.fleet.setDataFolder(path);

    EXPECT_EQ(folderSettings(), before);
    EXPECT_TRUE(pathsHandedOut().isEmpty());
    // The error's line, then the line every shown message box leaves.
    const QStringList log = h_.shell.logLines().mid(logLines);
    // Stops the test on a wrong count, because front() and back() below need a line to read.
    ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
    // 20 is ENOTDIR on Linux: a part of the path, here the file "plain", is not a directory.
    EXPECT_TRUE(log.front().endsWith(QStringLiteral("(20) Not a directory"))) << log.front().toStdString();
    // Reads path after the call, so the expected text names the folder as setDataFolder() left it.
    EXPECT_TRUE(log.back().endsWith(QStringLiteral("The folder %1 cannot be used").arg(path)));
    ASSERT_TRUE(box().isVisible());
    EXPECT_EQ(visibleButtons(), QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(box().findChild<QLabel*>(QStringLiteral("LabelMsg"))->text().contains(path));
}

struct ApplyCase {
    const char* name;
    // Made below the temporary folder before the call: "dir", "file" or nothing.
    const char* made;
    // True expects a call for each of the two idle windows, false expects none.
    bool handedOut;
};

// Adds a parameter to the existing fixture, which keeps the same fleet and the same helpers.
class ApplyDataFolderTest : public FleetDataFolderTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyDataFolderTest, HandsOutOnlyAnExistingFolder)
{
    // The trailing slash belongs to the folder form. The file case below creates "Target" without
    // it, so the same name exists on disk but is no directory.
    const QString folder = tmp_.filePath(QStringLiteral("Target/"));
    const QString made = QString::fromLatin1(GetParam().made);
    if (made == QStringLiteral("dir")) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    if (made == QStringLiteral("file")) {
        QFile file(tmp_.filePath(QStringLiteral("Target")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    h_.fleet.applyDataFolder(folder);

    // With "dir" the idle slots 0 and 5 give 2; with nothing made, or with a file of that name,
    // the count stays 0.
    EXPECT_EQ(pathsHandedOut().size(), GetParam().handedOut ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ApplyDataFolderTest,
    ::testing::Values(ApplyCase{"ExistingFolder", "dir", true}, ApplyCase{"Missing", "", false},
        ApplyCase{"RegularFile", "file", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The part on its own: two windows, the settings' half and the box, without the shell.
TEST(FleetDataFolderAlone, HandsTheFolderToTheIdleWindowsOnlyWhenTheSettingsTookIt)
{
    // The area and the call list are passed to the windows, so they are declared first and outlive
    // them.
    QMdiArea area;
    QStringList calls;
    fleet::FleetWalk::Windows windows;
    for (int slot = 0; slot < 2; ++slot) {
        auto window = std::make_unique<shelltest::FakeDeviceWindow>(area, slot, calls);
        window->members().indexPlot = static_cast<std::int16_t>(slot);
        window->members().binding = shell::BindingState::Bound;
        // Slot 0 stays idle and slot 1 acquires; both are bound, so only the engine's state tells
        // them apart.
        window->engine.isAcquiring = slot == 1;
        windows.push_back(std::move(window));
    }
    const QTemporaryDir tmp;
    QStringList taken;
    QStringList alerts;
    // The error number the settings' half answers with: 0 means it took the folder. The lambda
    // below captures it by reference, so changing it later alters the next answer.
    int refusal = 0;
    const fleet::FleetDataFolder part({windows,
        [&](const QString& folder) {
            taken.append(folder);
            return refusal;
        },
        [&](const QString& text) { alerts.append(text); }});
    // The fleet's list holds the windows by their base type; the downcast is valid because the
    // loop above put only fakes into it.
    const auto handedOut = [&windows](int slot) {
        return static_cast<shelltest::FakeDeviceWindow&>(*windows[static_cast<std::size_t>(slot)])
            .memberCalls.filter(QStringLiteral("setPathFile("));
    };

    QString path = tmp.path();
    part.setDataFolder(path);
    EXPECT_EQ(path, tmp.path() + u'/');
    // The settings receive the path with the slash already added, the same text the window gets.
    EXPECT_EQ(taken, QStringList{path});
    EXPECT_EQ(handedOut(0), QStringList{QStringLiteral("setPathFile(0,%1)").arg(path)});
    EXPECT_TRUE(handedOut(1).isEmpty());
    EXPECT_TRUE(alerts.isEmpty());

    // From here the settings refuse, which has to raise one alert and stop the hand-out.
    refusal = EACCES;
    QString refused = tmp.path() + QStringLiteral("/elsewhere");
    part.setDataFolder(refused);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The folder %1 cannot be used").arg(refused)});
    // Still the one call from the first folder; the refused one added none.
    EXPECT_EQ(handedOut(0).size(), 1);
}

}  // namespace
