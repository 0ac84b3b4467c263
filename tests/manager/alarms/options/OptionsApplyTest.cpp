// Apply, OK and Cancel: the folders, the commands while an instrument acquires, and the values
// handed to the open device windows.
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "tests/manager/alarms/options/OptionsHarness.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace optionstest {
namespace {

// Builds the entry the fake bridge records for a call. The file name is appended without a
// separator, so the folder must end in a slash. The four values go into one arg() call, so a
// percent sign inside a folder name is not taken for a placeholder.
QString setPathFileCall(const shell::IniSettings& s, const QString& logFolder)
{
    return QStringLiteral("setPathFile(%1, %2, %3, %4)")
        .arg(s.tracePath.folder, s.alarmPath.folder, s.allAlarmsPath.folder + QStringLiteral("All alarms.alm"), logFolder);
}

TEST_F(OptionsTest, EveryApplyHandsTheFoldersToTheBridgeOnce)
{
    // OK comes last because it hides the dialog, which is checked after the loop.
    for (QPushButton* button : {&dialog().CommandApply, &dialog().CommandOk}) {
        shell_.bridge.calls.clear();
        options_.restore();

        button->click();

        // The filter leaves out other bridge calls, and comparing whole lists fails on a second
        // setPathFile as well as on a missing one. The expected text is built after the click,
        // from the settings as applied.
        EXPECT_EQ(shell_.bridge.calls.filter(QStringLiteral("setPathFile(")),
            QStringList{setPathFileCall(settings(), shell_.context().settingsStore().logFolder())});
    }
    EXPECT_FALSE(dialog().isShown());
}

// The fleet's procedure moves the idle windows' recordings along with the settings.
TEST_F(OptionsTest, ApplyMovesTheDataFolderThroughTheFleet)
{
    const QString chosen = QStringLiteral("/data/zelvark traces/");
    options_.restore();
    // Apply takes the folder from the label, so showing it there stands in for the folder button
    // and its chooser.
    alarms::GeneralTab::showFolder(general().LabelTraceFolder, chosen);
    shell_.fleet.journal.clear();

    clickApply();

    EXPECT_EQ(shell_.fleet.journal.filter(QStringLiteral("setDataFolder(")),
        QStringList{QStringLiteral("setDataFolder(") + chosen + u')'});
}

TEST_F(OptionsTest, ApplyMakesTheConfigurationFolders)
{
    const QTemporaryDir base;
    // The folder carries its trailing slash, since the subfolder names are appended directly to
    // it: "Schedules/" and "Log/" in the checks below.
    const QString folder = base.path() + QStringLiteral("/Config base/");
    alarms::GeneralTab::showFolder(general().LabelConfigFolder, folder);

    clickApply();

    for (const char* sub : {"Config", "Log", "Schedules"})
        EXPECT_TRUE(QDir(folder + QString::fromLatin1(sub)).exists()) << sub;
    EXPECT_EQ(settings().settingsPath.folder, folder);
    EXPECT_EQ(settings().schedulesPath.folder, folder + QStringLiteral("Schedules/"));
    EXPECT_EQ(shell_.context().settingsStore().logFolder(), folder + QStringLiteral("Log/"));
}

TEST_F(OptionsTest, AConfigurationFolderThatCannotBeMadeIsReportedAndTheRestStillApplies)
{
    const QTemporaryDir base;
    // A plain file stands where a parent folder would be needed, so making the folder fails
    // whatever rights the account running the test has.
    QFile blocker(base.filePath(QStringLiteral("plain file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = blocker.fileName() + QStringLiteral("/Zelvark/");
    // A copy, not a reference: it has to keep the paths from before Apply for the comparison.
    const shell::IniSettings before = settings();
    alarms::GeneralTab::showFolder(general().LabelConfigFolder, impossible);
    // These two changes on another tab show that the folder failure does not end Apply early.
    alert().CheckEnableAlert.setChecked(true);
    alert().TextMultipleAlarm.setText(QStringLiteral("9"));
    shell_.bridge.calls.clear();

    clickApply();

    EXPECT_TRUE(shell_.logged(QStringLiteral("Folder error ") + impossible));
    // The four paths change together or not at all; after the failure each is still the old one.
    EXPECT_EQ(settings().settingsPath, before.settingsPath);
    EXPECT_EQ(settings().configPath, before.configPath);
    EXPECT_EQ(settings().logPath, before.logPath);
    EXPECT_EQ(settings().schedulesPath, before.schedulesPath);
    EXPECT_EQ(settings().alertEnabled, -1);
    EXPECT_EQ(settings().multipleAlarmsCount, 9);
    EXPECT_EQ(shell_.bridge.calls.filter(QStringLiteral("setPathFile(")).size(), 1);
}

// OK and Apply wait for the acquisitions to stop and the dialog says so; leaving never waits.
TEST_F(OptionsTest, WhileAnInstrumentAcquiresOkAndApplyWaitWithANoteAndTheDialogCanBeLeft)
{
    struct Leave {
        const char* name;
        std::function<void(alarms::OptionsDialog&)> act;
    };
    const Leave leaves[] = {
        {"Cancel", [](alarms::OptionsDialog& window) { QTest::mouseClick(&window.CommandCancel, Qt::LeftButton); }},
        {"Esc", [](alarms::OptionsDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    shell_.bindWindow(0, QStringLiteral("QM3/1001"));
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.name);
        // Set before restore(), which reads the acquisition state and disables the commands
        // accordingly.
        shell_.deviceWindows[0]->engine.isAcquiring = true;
        options_.restore();

        EXPECT_FALSE(dialog().CommandOk.isEnabled());
        EXPECT_FALSE(dialog().CommandApply.isEnabled());
        EXPECT_TRUE(dialog().CommandCancel.isEnabled());
        EXPECT_TRUE(dialog().LabelCommandsWait.isVisible());
        EXPECT_TRUE(dialog().LabelCommandsWait.text().contains(QStringLiteral("acquisition has stopped")));

        // The last acquisition ends: the stop reaches the dialog as the device window reports it.
        shell_.deviceWindows[0]->engine.isAcquiring = false;
        // Clearing the engine's flag does not reach the dialog by itself; the new state has to be
        // handed over through enabledCommand().
        options_.enabledCommand(shell::WindowRoutines(shell_.context()).isNoWindowAcquiring());
        for (QPushButton* button : {&dialog().CommandOk, &dialog().CommandCancel, &dialog().CommandApply})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(dialog().LabelCommandsWait.isVisible());

        // Puts the dialog back into waiting, so that it is left while OK and Apply are disabled.
        options_.enabledCommand(false);
        leave.act(dialog());

        EXPECT_FALSE(dialog().isShown());
    }
}

TEST_F(OptionsTest, CloseBoxHidesAndTellsTheHook)
{
    int hidden = 0;
    options_.setOnHidden([&hidden] { ++hidden; });

    // Closing hides the dialog without destroying it, which is why restore() can show it again
    // below.
    dialog().subWindow().close();

    EXPECT_FALSE(dialog().isShown());
    EXPECT_EQ(hidden, 1);
    options_.restore();
    EXPECT_TRUE(dialog().isShown());
}

TEST_F(OptionsTest, CancelKeepsTheSameFolderChoice)
{
    settings().alarmSameAsTrace = 0;
    settings().alarmPath.folder = QStringLiteral("/elsewhere/");
    options_.restore();
    ASSERT_FALSE(general().CheckSameFolder.isChecked());
    ASSERT_TRUE(general().CommandChangeFolderZVK.isEnabled());

    // Checking the box acts on the settings at once, not at Apply: the alarm folder becomes the
    // trace folder, and Cancel does not take that back.
    general().CheckSameFolder.setChecked(true);
    dialog().CommandCancel.click();

    EXPECT_EQ(settings().alarmSameAsTrace, -1);
    EXPECT_EQ(settings().alarmPath.folder, settings().tracePath.folder);
    EXPECT_FALSE(general().CommandChangeFolderZVK.isEnabled());
    EXPECT_FALSE(dialog().isShown());
}

TEST_F(OptionsTest, RestoreShowsTheStoredSameFolderFlagSilently)
{
    settings().alarmSameAsTrace = 0;
    const QString alarmFolder = QStringLiteral("/elsewhere/");
    // Checking the same-folder box by hand overwrites this folder. Showing the stored flag must
    // not set off such a reaction, so the path has to come through the restore unchanged.
    settings().alarmPath.folder = alarmFolder;

    options_.restore();

    EXPECT_FALSE(general().CheckSameFolder.isChecked());
    EXPECT_EQ(settings().alarmPath.folder, alarmFolder);
    EXPECT_EQ(general().LabelAlarmFolder.text(), alarmFolder);
}

TEST_F(OptionsTest, FolderButtonsShowTheChoiceUntilApply)
{
    settings().alarmSameAsTrace = -1;
    options_.restore();
    const QString storedTrace = settings().tracePath.folder;
    const QString chosen = QStringLiteral("/chosen/traces/");
    // The chooser hands these out in order: the folder to the trace button, then the empty string
    // to the configuration button, which leaves its label as it was.
    shell_.files.answers = {chosen, QString()};

    general().CommandChangeFolderTRC.click();

    EXPECT_EQ(general().LabelTraceFolder.text(), chosen);
    EXPECT_EQ(general().LabelTraceFolder.toolTip(), chosen);
    // The alarm label follows the trace label because the same-folder flag is set, while the
    // stored trace folder waits for Apply.
    EXPECT_EQ(general().LabelAlarmFolder.text(), chosen);
    EXPECT_EQ(settings().tracePath.folder, storedTrace);
    general().CommandChangeConfigFolder.click();
    EXPECT_EQ(general().LabelConfigFolder.text(), settings().settingsPath.folder);
}

// Opens three device windows: 0 and 1 are live, 2 shows a file. The tests then check which of them
// an Apply may reach.
class OpenDevicesTest : public OptionsTest {
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        // The key is padded with blanks to sixteen characters, so the alias made from it also
        // shows that the padding is removed.
        bind(0, QStringLiteral("AB/12").leftJustified(16), false);
        bind(1, QStringLiteral("CD/34"), false);
        bind(2, QStringLiteral("2"), true);
    }

    void bind(int index, const QString& key, bool isFile)
    {
        shell_.bindWindow(index, key, isFile);
        shelltest::FakeDeviceWindow& window = *shell_.deviceWindows[static_cast<std::size_t>(index)];
        // Ties each window to the configuration slot of its own index, the slot that block()
        // reads.
        window.members().indexDeviceConfig = static_cast<std::int16_t>(index);
        window.tools().add(QStringLiteral("ID_Alias"), shell::ToolKind::Text, QString());
        window.tools().setText(QStringLiteral("ID_Alias"), QStringLiteral("alias %1").arg(index));
        // Counts an alias change only while the window's keys flag is set. A change made with the
        // flag lowered does not count, and the first text is set before the connection exists.
        QObject::connect(&window.tools(), &shell::ToolSet::textChanged, [this, &window] {
            if (window.keys)
                ++aliasChanges_;
        });
    }

    QString aliasText(int index)
    {
        return shell_.deviceWindows[static_cast<std::size_t>(index)]->tools().tool(QStringLiteral("ID_Alias")).lineEdit()->text();
    }

    const shell::DeviceConfigBlock3& block(int index) { return shell_.context().deviceConfigs().slot(index).block3; }

    int aliasChanges_ = 0;
};

TEST_F(OpenDevicesTest, AliasToIdleLiveWindowsAndMailValuesToLiveWindows)
{
    settings().mailInterval = 30;
    settings().eventsPerMail = 15;
    settings().mailEventCount = 4;
    options_.restore();
    // Started while the dialog is open: the commands stay enabled.
    shell_.deviceWindows[1]->engine.isAcquiring = true;
    general().CheckAliasAsSerialNumber.setChecked(true);
    dialog().CheckApplyToOpenDevices.setChecked(true);
    // Remembered because the file window must keep its own interval; the assertion after it makes
    // sure that 30 would show up as a difference.
    const std::int32_t fileWindowInterval = block(2).mailInterval;
    ASSERT_NE(fileWindowInterval, 30);

    clickApply();

    // The serial number "AB/12" becomes the alias "AB-12": the padding is gone and the slash is
    // replaced by a hyphen.
    EXPECT_EQ(aliasText(0), QStringLiteral("AB-12"));
    EXPECT_FALSE(shell_.deviceWindows[0]->isToolEnabled(QStringLiteral("ID_Alias")));
    // The flag is up again and no change was counted, so it was down while the alias was written.
    EXPECT_TRUE(shell_.deviceWindows[0]->keys);
    EXPECT_EQ(aliasChanges_, 0);
    // An acquiring window keeps its alias and can still edit it, but it does receive the mail
    // values checked below.
    EXPECT_EQ(aliasText(1), QStringLiteral("alias 1"));
    EXPECT_TRUE(shell_.deviceWindows[1]->isToolEnabled(QStringLiteral("ID_Alias")));
    for (int live : {0, 1}) {
        EXPECT_EQ(block(live).mailInterval, 30) << live;
        EXPECT_EQ(block(live).mailEvents, 15) << live;
        // The setting mailEventCount arrives in the field mailValue3.
        EXPECT_EQ(block(live).mailValue3, 4) << live;
        EXPECT_EQ(block(live).mailEnabled, 0) << live;
    }
    EXPECT_EQ(block(2).mailInterval, fileWindowInterval);
    EXPECT_EQ(aliasText(2), QStringLiteral("alias 2"));
}

TEST_F(OpenDevicesTest, WithoutTheBoxNoWindowIsTouched)
{
    general().CheckAliasAsSerialNumber.setChecked(true);
    ASSERT_FALSE(dialog().CheckApplyToOpenDevices.isChecked());

    clickApply();
    // Checking the box after Apply and then restoring must not apply the alias late, and the
    // restore must leave the box checked.
    dialog().CheckApplyToOpenDevices.setChecked(true);
    options_.restore();

    EXPECT_EQ(aliasText(0), QStringLiteral("alias 0"));
    EXPECT_TRUE(dialog().CheckApplyToOpenDevices.isChecked());
}

// E-mail switched on reaches the live windows' engines at once; for a window that records, the
// e-mail part of its alarm run starts, so that its next alarm is mailed. Once on, a further
// apply starts nothing again.
TEST_F(OpenDevicesTest, EMailSwitchedOnReachesTheEnginesAndTheRecordingWindowsAlarmRun)
{
    // mailCode() also fills in the addresses and switches mail on, so entering its result leaves
    // the tab verified and ready for Apply.
    mail().TextCode.setText(mailCode());
    ASSERT_TRUE(verification().isVerified());
    shell_.deviceWindows[1]->engine.isAcquiring = true;
    // Window 1 now records while window 0 stays idle: both must get the settings, but the alarm
    // run concerns the recording one.
    shell_.deviceWindows[1]->engine.isSaving = true;
    dialog().CheckApplyToOpenDevices.setChecked(true);
    const QString runStarted = QStringLiteral("Cleared data in \"All Alamrs.alm\"");
    // Without this check, an entry logged earlier could pass for the one Apply has to cause.
    ASSERT_FALSE(shell_.logged(runStarted));

    clickApply();

    ASSERT_NE(settings().mailEnabled, 0);
    for (int live : {0, 1}) {
        EXPECT_NE(block(live).mailEnabled, 0) << live;
        EXPECT_TRUE(shell_.deviceWindows[static_cast<std::size_t>(live)]->memberCalls.contains(
            QStringLiteral("handOverMailSettings(%1)").arg(live)))
            << shell_.deviceWindows[static_cast<std::size_t>(live)]->memberCalls.join(u' ').toStdString();
    }
    // The file window is left out, even though the box for open devices is checked.
    EXPECT_TRUE(shell_.deviceWindows[2]->memberCalls.filter(QStringLiteral("handOverMailSettings")).isEmpty());
    EXPECT_TRUE(shell_.logged(runStarted));
    EXPECT_EQ(shell_.context().mailMessage().to, QStringLiteral("to@y.test"));
    EXPECT_EQ(shell_.context().mailMessage().server, QStringLiteral("mail.x.test"));
    EXPECT_EQ(shell_.main().countDownToSendMail, 0);

    // The countdown was 0 after the first Apply. The 1 is a marker: still finding it after the
    // second Apply shows that the e-mail part was not started again.
    shell_.main().countDownToSendMail = 1;
    clickApply();
    EXPECT_EQ(shell_.main().countDownToSendMail, 1);
}

}  // namespace
}  // namespace optionstest
