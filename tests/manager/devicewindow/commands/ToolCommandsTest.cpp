/*
 * Clicks toolbar tools the way an operator does and checks what their commands send. setPressed
 * changes the tool and reports the click, the window runs the matching command, and the effects
 * are read from the fleet's journal, the engine's calls, the banner, the message box and the
 * prompter. The allDevicesMode flag chooses the target: a fleet call then mostly carries an empty
 * serial or is an "All" call, where it otherwise names SN1. These records add up, so tests with
 * several cases clear them before each click.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/alarms/AlarmTimeLine.h"
#include "manager/devicewindow/commands/ToolCommands.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

namespace devicewindowtest {
namespace {

class ToolCommandsTest : public EventsFixture {
public:
    // The operator's click: the tool takes the state, then the toolbar reports the click.
    void click(const char* key, bool pressedAfter = true) { form.tools().setPressed(QString::fromLatin1(key), pressedAfter, true); }
    void allDevices() { harness.globals.allDevicesMode = true; }
    QStringList fleetCalls() const { return harness.fleet.journal; }
    // Run before a click, so that an exact comparison sees the effects of that click alone.
    void clearAll()
    {
        clearRecords();
        harness.fleet.journal.clear();
        harness.fleet.calls.clear();
        harness.prompter.boxes.clear();
    }
};

// The commands and what each sends, in this window and in all-devices mode.
struct CommandCase {
    const char* key;
    // The state the tool has once clicked: true for a click that pressed it, false for one that
    // released it.
    bool pressedAfter;
    bool allDevicesMode;
    // Expected calls in order; an empty list means that the click must make none.
    QStringList fleet;
    QStringList engine;
    // Has a default so that only a row that expects a beep from this window's engine needs to give
    // it.
    int beeps = 0;
};

// Not every command changes with the mode: ID_Radio still addresses SN1 in all-devices mode, and
// the ID_Button tools still go to this window's engine.
TEST_F(ToolCommandsTest, EveryKeyReachesItsCommandInBothForms)
{
    // Order inside a row counts: pressing ID_SaveOnZelvark for one window first stops the
    // transmission to the display and then starts saving. Releasing ID_Acquire in all-devices mode
    // has no row, because it sends nothing until a question is answered;
    // StoppingAllWaitsForTheOperatorsAnswer covers it.
    const CommandCase cases[] = {
        {"ID_Acquire", true, false, {"setAcquisition(SN1, 1)"}, {}},
        {"ID_Acquire", true, true, {"setAcquisition(, 1)"}, {}},
        {"ID_Acquire", false, false, {"setAcquisition(SN1, 0)"}, {}},
        {"ID_Save", true, true, {"startSavingAll()"}, {}},
        {"ID_SaveOnZelvark", false, false, {}, {}},
        {"ID_SaveOnZelvark", true, false, {"setTransmittingToDisplay(SN1, 0)", "startSavingOnDevice(SN1, 1, 1)"}, {}},
        {"ID_SaveOnZelvark", true, true, {"startSavingOnDevice(, 1, 1)"}, {}},
        {"ID_SaveOnFile", true, false, {"startSavingOnFile(SN1, 1)"}, {}},
        {"ID_SaveOnFile", false, true, {"startSavingOnFile(, 0)"}, {}},
        {"ID_ExpFile", true, false, {}, {}},
        {"ID_ExpFile", true, true, {"setExportFileAll(1)"}, {}},
        {"ID_ExpFile", false, true, {"setExportFileAll(0)"}, {}},
        {"ID_ViewTraces", false, false, {"setTransmittingToDisplay(SN1, 0)"}, {}},
        {"ID_ViewTraces", true, true, {"setTransmittingToDisplay(, 1)"}, {}},
        {"ID_Import", false, false, {"startDownload(SN1, 0, 0)"}, {}},
        {"ID_Import", false, true, {"startDownload(, 0, 0)"}, {}},
        {"ID_ExportFile", false, false, {}, {"aborting(2)"}},
        {"ID_Radio", true, false, {"setRadio(SN1, 1)"}, {}},
        {"ID_Radio", true, true, {"setRadio(SN1, 1)"}, {}},
        {"ID_Radio", false, false, {"setRadio(SN1, 0)"}, {}},
        {"ID_SetClock", true, false, {}, {"setLocalTime()"}},
        {"ID_SetClock", true, true, {"setClockAll()"}, {}},
        {"ID_Beep", true, false, {}, {}, 1},
        {"ID_Beep", true, true, {"beepAll()"}, {}},
        {"ID_ButtonDown", true, false, {}, {"ButtonDown()"}},
        {"ID_ButtonUp", true, true, {}, {"ButtonUp()"}},
        {"ID_ButtonLeft", true, false, {}, {"ButtonLeft()"}},
        {"ID_ButtonRight", true, true, {}, {"ButtonRight()"}},
    };
    // Releasing ID_ExportFile sends aborting(2) only when a recording is named, so the name must
    // not be empty; the file itself need not exist for that row.
    state.nameFile = QStringLiteral("/nowhere/SN1_0001.trc");
    // Save acts only while the instrument acquires.
    engine.acquiringFlag = true;
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.pressedAfter ? " pressed" : " released") + (c.allDevicesMode ? " all" : ""));
        clearAll();
        // The beeps are a counter apart from the list of calls, so the loop resets it for each
        // row.
        engine.beeps = 0;
        harness.globals.allDevicesMode = c.allDevicesMode;
        click(c.key, c.pressedAfter);
        EXPECT_EQ(fleetCalls(), c.fleet);
        EXPECT_EQ(engine.calls, c.engine);
        EXPECT_EQ(engine.beeps, c.beeps);
    }
}

// Two ways to do nothing: a real click while enableKeys is off, and a direct call with a key that
// matches no command.
TEST_F(ToolCommandsTest, ClicksWhileKeysAreOffAndUnknownKeysDoNothing)
{
    state.nameFile = QStringLiteral("/nowhere/SN1_0001.trc");
    for (const QString& key : devicewindow::ToolCommands::commandKeys()) {
        // A command key without a tool on this window's toolbars cannot be clicked.
        if (!form.tools().has(key))
            continue;
        SCOPED_TRACE(key.toStdString());
        clearAll();
        state.enableKeys = false;
        // Asks for the opposite of the present state, so that the tool really changes and the
        // click is not idle for that reason.
        form.tools().setPressed(key, !form.tools().tool(key).isPressed(), true);
        state.enableKeys = true;
        EXPECT_TRUE(fleetCalls().isEmpty());
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_EQ(engine.beeps, 0);
        EXPECT_TRUE(bannerText().isEmpty());
    }
    // Keys must match exactly: lower case or a trailing space makes an unknown key.
    for (const char* key : {"id_acquire", "ID_Unknown", "ID_Acquire "}) {
        clearAll();
        form.onToolClick(QString::fromLatin1(key));
        EXPECT_TRUE(fleetCalls().isEmpty()) << key;
        EXPECT_TRUE(engine.calls.isEmpty()) << key;
    }
}

TEST_F(ToolCommandsTest, TheTableHoldsEveryKeyOnce)
{
    const QStringList keys = devicewindow::ToolCommands::commandKeys();
    for (const char* key : {"ID_SecondDown", "ID_GridDivision", "ID_Rotate", "ID_FullScreen", "ID_Snapshot", "ID_Back",
             "ID_FileName", "ID_North_Hi", "ID_S", "ID_High", "ID_Trigger", "ID_SetAlarms"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    // Fixes the size of the table, so a command added or removed needs this number changed too.
    EXPECT_EQ(keys.size(), 53);
    // removeDuplicates changes the list it works on and returns how many entries it took out, so
    // it runs on a copy and must return 0.
    QStringList distinct = keys;
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

TEST_F(ToolCommandsTest, ReleasingAcquireEnablesTheRadio)
{
    // Disabled beforehand, so that finding it enabled is the work of the click.
    tool("ID_Radio").setEnabled(false);
    click("ID_Acquire", false);
    EXPECT_TRUE(enabled("ID_Radio"));
    EXPECT_EQ(fleetCalls(), QStringList{"setAcquisition(SN1, 0)"});
}

// The question does not block: click() returns with the box still open, the tool already pressed
// again and nothing sent. Only CommandOk then sends the stop with the empty serial; CommandCancel
// just closes the box.
TEST_F(ToolCommandsTest, StoppingAllWaitsForTheOperatorsAnswer)
{
    struct AnswerCase {
        const char* button;
        QStringList fleet;
    };
    for (const AnswerCase& c : {AnswerCase{"CommandOk", {"setAcquisition(, 0)"}}, AnswerCase{"CommandCancel", {}}}) {
        SCOPED_TRACE(c.button);
        clearAll();
        allDevices();
        tool("ID_Radio").setEnabled(false);
        QSignalSpy clicks(&form.tools(), &shell::ToolSet::toolClicked);
        click("ID_Acquire", false);
        // Pressing the tool again must not report a second click, which would run the command for
        // a pressed ID_Acquire.
        EXPECT_EQ(clicks.size(), 1);
        EXPECT_TRUE(enabled("ID_Radio"));
        EXPECT_TRUE(pressed("ID_Acquire"));
        EXPECT_TRUE(state.enableKeys);
        EXPECT_TRUE(fleetCalls().isEmpty());
        shell::MsgBox& box = harness.msgBox;
        EXPECT_TRUE(box.isVisible());
        EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("LabelMsg"))->text(), QStringLiteral("Are you sure to stop\r\nall Zelvarks?"));
        // The button is found by its object name, and click() runs its handlers before returning,
        // so the result can be checked on the next line.
        box.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(fleetCalls(), c.fleet);
        EXPECT_FALSE(box.isVisible());
        // The tool stays pressed after CommandOk as well; the answer sends the stop but does not
        // release it.
        EXPECT_TRUE(pressed("ID_Acquire"));
    }
}

// Bit 0x2 of recordFlags follows the ID_ExpFile tool and the other bits stay. With the tool
// released 0xB becomes 0x9, and with it pressed 0x9 becomes 0xB.
TEST_F(ToolCommandsTest, SaveStartsBothRecordingsKeepingTheOtherFlagBits)
{
    struct SaveCase {
        bool exportPressed;
        std::int32_t flagsBefore;
        std::int32_t flagsAfter;
    };
    engine.acquiringFlag = true;
    for (const SaveCase& c : {SaveCase{false, 0xB, 0x9}, SaveCase{true, 0x9, 0xB}}) {
        SCOPED_TRACE(c.flagsBefore);
        clearAll();
        press("ID_ExpFile", c.exportPressed);
        // All four start enabled, so that finding them disabled later is due to the click.
        for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
            tool(key).setEnabled(true);
        harness.boundConfig().block2.recordFlags = c.flagsBefore;
        // A stopped timer and a time of 12 make the restart and the reset to 0 visible.
        form.timers().TimerSeconds.stop();
        state.alarmsCurrentTime = 12;
        click("ID_Save");
        EXPECT_EQ(bannerText(), QStringLiteral("Please wait..."));
        EXPECT_EQ(form.banner().infoLabelColor, kInfoColour);
        EXPECT_EQ(form.banner().infoLabelSeconds, 5);
        for (const char* key : {"ID_Acquire", "ID_Save", "ID_ExpFile", "ID_ViewTraces"})
            EXPECT_FALSE(enabled(key)) << key;
        EXPECT_TRUE(form.alarms().legend().FrameZoom().title().startsWith(QStringLiteral("Current time: ")));
        EXPECT_EQ(state.alarmsCurrentTime, 0);
        EXPECT_TRUE(form.timers().TimerSeconds.isActive());
        EXPECT_EQ(harness.boundConfig().block2.recordFlags, c.flagsAfter);
        const QString exportCall = QStringLiteral("exportTrace=%1").arg(c.exportPressed ? "True" : "False");
        // The export setting goes to the engine before saving starts, and the list comparison
        // checks that order.
        EXPECT_EQ(engine.calls, (QStringList{exportCall, QStringLiteral("plotAlarmFrame(0, 172800, 60)"),
                                    QStringLiteral("saving=True")}));
        EXPECT_TRUE(fleetCalls().isEmpty());
    }
}

TEST_F(ToolCommandsTest, SavingInTheInstrumentShowsItsBannerOnlyForThisWindow)
{
    click("ID_SaveOnZelvark");
    // This text has a space before the dots, unlike the one ID_Save shows; the comparison is
    // exact.
    EXPECT_EQ(bannerText(), QStringLiteral("Please wait ..."));
    EXPECT_EQ(form.banner().infoLabelSeconds, 5);
    clearAll();
    allDevices();
    click("ID_SaveOnZelvark");
    EXPECT_TRUE(bannerText().isEmpty());
}

// For one window the click sends nothing to the engine; the tool's state takes effect later, when
// ID_Save reads it. The two texts also differ in display time, 3 against 6.
TEST_F(ToolCommandsTest, TheExportFlagOnlyShowsABanner)
{
    struct FlagCase {
        bool pressedAfter;
        const char* banner;
        std::int32_t seconds;
    };
    for (const FlagCase& c : {FlagCase{true, "Export file: Enabled", 3}, FlagCase{false, "Export file: Disabled", 6}}) {
        clearAll();
        click("ID_ExpFile", c.pressedAfter);
        EXPECT_EQ(bannerText(), QString::fromLatin1(c.banner));
        EXPECT_EQ(form.banner().infoLabelColor, kInfoColour);
        EXPECT_EQ(form.banner().infoLabelSeconds, c.seconds);
        EXPECT_TRUE(engine.calls.isEmpty());
    }
}

// The list index counts from 0 and the site sent from 1, so index 2 downloads site 3. Releasing
// sends 0 and 0 whatever site is selected, and the caption goes back from Abort to Import.
TEST_F(ToolCommandsTest, ImportDownloadsTheSelectedSiteAndReleasingAborts)
{
    form.initSiteNumber(4, 2);
    form.tools().setComboIndex(QStringLiteral("ID_SiteNumber"), 2);
    click("ID_Import");
    EXPECT_EQ(tool("ID_Import").caption(), QStringLiteral("Abort"));
    EXPECT_EQ(fleetCalls(), QStringList{"startDownload(SN1, 1, 3)"});
    clearAll();
    click("ID_Import", false);
    EXPECT_EQ(tool("ID_Import").caption(), QStringLiteral("Import"));
    EXPECT_EQ(fleetCalls(), QStringList{"startDownload(SN1, 0, 0)"});
}

// The target is the recording's name with ".dat" added, and the question comes only if that file
// exists. Declining releases the tool again and leaves the engine and the banner untouched.
TEST_F(ToolCommandsTest, ExportAsksBeforeReplacingAnExistingTextFile)
{
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("SN1_0001.trc"));
    struct ExportCase {
        const char* name;
        bool datExists;
        // The replies the prompter is loaded with before the click; a case without a question
        // needs none.
        std::deque<shell::Prompter::Answer> answers;
        int questions;
        bool started;
    };
    const ExportCase cases[] = {
        {"no text file", false, {}, 0, true},
        {"replaced", true, {shell::Prompter::Answer::Yes}, 1, true},
        {"declined", true, {shell::Prompter::Answer::No}, 1, false},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearAll();
        // Removes what an earlier case left, so that no row depends on the one before it.
        QFile::remove(recording + QStringLiteral(".dat"));
        if (c.datExists) {
            QFile dat(recording + QStringLiteral(".dat"));
            // Opening for writing creates an empty file, which is enough because only its
            // existence matters.
            ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
        }
        state.nameFile = recording;
        harness.prompter.answers = c.answers;
        QSignalSpy clicks(&form.tools(), &shell::ToolSet::toolClicked);
        click("ID_ExportFile");
        // Releasing the tool after a refusal must not count as a click, since a released
        // ID_ExportFile means abort.
        EXPECT_EQ(clicks.size(), 1);
        // Stops the test on a wrong count, because first() below needs a box in the list.
        ASSERT_EQ(harness.prompter.boxes.size(), c.questions);
        if (c.questions == 1) {
            EXPECT_EQ(harness.prompter.boxes.first(),
                QStringLiteral("|Overwrite:\r\n\r\n\"SN1_0001.trc.dat\" ?\t\r\n"));
        }
        EXPECT_EQ(pressed("ID_ExportFile"), c.started);
        EXPECT_TRUE(state.enableKeys);
        if (c.started) {
            EXPECT_EQ(bannerText(), QStringLiteral("Please wait ..."));
            EXPECT_EQ(form.banner().infoLabelSeconds, 5);
            EXPECT_EQ(engine.calls, QStringList{"exportTRC2DAT(, 0, -1)"});
        } else {
            EXPECT_TRUE(bannerText().isEmpty());
            EXPECT_TRUE(engine.calls.isEmpty());
        }
    }
}

// With no name the release is silent too, where a named recording would get aborting(2).
TEST_F(ToolCommandsTest, ExportWithoutARecordingDoesNothing)
{
    state.nameFile.clear();
    for (const bool pressedAfter : {true, false}) {
        click("ID_ExportFile", pressedAfter);
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_TRUE(harness.prompter.boxes.isEmpty());
    }
}

// The tools are locked only when the radio goes on with 2 modules linked. With 1 linked, or when
// the radio goes off, the same click enables them.
TEST_F(ToolCommandsTest, RadioLocksTheAcquisitionToolsWhileModulesAreLinked)
{
    const char* const locked[] = {"ID_Acquire", "ID_High", "ID_Low", "ID_Accelerometer", "ID_Trigger", "ID_SiteNumber",
        "ID_Freq", "ID_Duration", "ID_FreeTimeLoop"};
    struct RadioCase {
        bool on;
        std::int32_t linked;
        bool toolsEnabled;
    };
    for (const RadioCase& c : {RadioCase{true, 2, false}, RadioCase{true, 1, true}, RadioCase{false, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.on) + " linked " + std::to_string(c.linked));
        clearAll();
        // An old text is put in so that its clearing can be seen.
        harness.mainFrame.statusText = QStringLiteral("old");
        engine.linkedModule = c.linked;
        // Each tool starts in the opposite of the expected state, so a click that changed nothing
        // would fail.
        for (const char* key : locked)
            tool(key).setEnabled(!c.toolsEnabled);
        click("ID_Radio", c.on);
        EXPECT_TRUE(harness.mainFrame.statusText.isEmpty());
        // ID_SaveOnZelvark follows the radio whatever the number of linked modules: pressed and
        // disabled while it is on.
        EXPECT_EQ(pressed("ID_SaveOnZelvark"), c.on);
        if (c.on) {
            EXPECT_FALSE(enabled("ID_SaveOnZelvark"));
        }
        for (const char* key : locked)
            EXPECT_EQ(enabled(key), c.toolsEnabled) << key;
        EXPECT_FALSE(form.alarms().PictureAlarm().lines().empty());
        EXPECT_TRUE(state.enableKeys);
    }
}

TEST_F(ToolCommandsTest, SetClockLocksItsToolUntilTheInstrumentAnswers)
{
    // No answer arrives during this test, so the tool is still disabled when it is checked.
    tool("ID_SetClock").setEnabled(true);
    click("ID_SetClock");
    EXPECT_FALSE(enabled("ID_SetClock"));
    EXPECT_EQ(engine.calls, QStringList{"setLocalTime()"});
}

}  // namespace
}  // namespace devicewindowtest
