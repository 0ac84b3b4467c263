#include "manager/shell/common/ProgramGlobals.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/windows/WindowRoutines.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

using shelltest::ShellHarness;

namespace {

// The start must reach Running, or GoogleTest skips the test body after the failed assertion in
// SetUp. The message box is then closed and the bridge's record emptied, so that a test can
// compare the whole list of calls with its own clicks.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(harness_.start(), shell::Startup::Outcome::Running);
        harness_.context().services().msgBox().closeMsg();
        harness_.bridge.calls.clear();
    }
    void TearDown() override { harness_.main().close(); }

    shell::MDIFormMain& main() { return harness_.main(); }
    shell::Tool& tool(const QString& key) { return main().tool(key); }
    // A reference to the live settings: writing to it changes the stored list but not the tools
    // that show it, which need updateLastFile() or another list change to follow.
    QStringList& recent() { return harness_.context().settings().recentFiles; }
    // The operator's click: the action's trigger, as a button or a menu entry gives it.
    void click(const QString& key) { tool(key).action().trigger(); }
    QString panel(int n) { return n == 1 ? main().statusBarInfo().panel1() : main().statusBarInfo().panel2(); }

    ShellHarness harness_;
};

QStringList paths(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

}  // namespace

TEST_F(MainWindowTest, EveryToolKeyIsOneActionAndTheMenusAreNamedByTheirKeys)
{
    static const char* const kKeys[] = {"ID_File", "ID_Window", "ID_Tools", "ID_Channels", "ID_Help", "ID_Setup", "ID_Open",
        "ID_File1", "ID_File5", "ID_Exit", "ID_ExportFile", "ID_LinkFromFile", "ID_Link", "ID_AllWindows", "ID_Alert",
        "ID_SplitHorizontally", "ID_ArrangeIcons", "ID_TileVertical", "ID_TileHorizontal", "ID_Cascade", "ID_Log", "ID_Test",
        "ID_Debug", "ID_Win01", "ID_Win12", "ID_FullScreen", "ID_Options", "ID_Schedule", "ID_About", "ID_Radio", "ID_High",
        "ID_Low", "ID_Accelerometer", "ID_Trigger", "ID_Freq", "ID_Duration", "ID_SiteNumber", "ID_Site", "ID_Alias",
        "ID_FreeTimeLoop", "ID_SetClock", "ID_Acquire", "ID_ViewTraces", "ID_SaveOnZelvark", "ID_SaveOnHardDisk",
        "ID_MeanViewTraces", "ID_Filter", "ID_Import", "ID_ImportSiteNumber", "ID_ButtonUp", "ID_ButtonDown",
        "ID_ButtonLeft", "ID_ButtonRight", "ID_Blank"};
    // Searches by object name and type. A menu and its header's action may share a name, while a
    // second action under the same key would make the size 2.
    for (const char* key : kKeys)
        EXPECT_EQ(main().findChildren<QAction*>(QString::fromLatin1(key)).size(), 1) << key;
    // The sum is 67 and the list above has 54 keys, so a tool added or dropped outside that list
    // is noticed here too.
    EXPECT_EQ(main().toolSet().keys().size(), 6 + 5 + 12 + 44);
    for (const char* menu : {"ID_File", "ID_Window", "ID_Tools", "ID_Channels", "ID_Help", "ID_Setup"})
        EXPECT_NE(main().findChild<QMenu*>(QString::fromLatin1(menu)), nullptr) << menu;
    EXPECT_EQ(tool(QStringLiteral("ID_File")).caption(), QStringLiteral("File"));
    EXPECT_EQ(tool(QStringLiteral("ID_About")).caption(), QStringLiteral("About Zelvark Manager"));
    EXPECT_NE(main().findChild<QLabel*>(QStringLiteral("panel1")), nullptr);
    EXPECT_NE(main().findChild<QLabel*>(QStringLiteral("panel2")), nullptr);
}

// The list keeps five places, newest first. Each case starts from what the case before it left, so
// their order matters.
TEST_F(MainWindowTest, RecentFilesMoveDropAndCaption)
{
    recent() = paths({"/a.trc", "/b.trc", "/c.trc", "/d.trc", "/e.trc"});
    struct Case {
        const char* action;
        const char* path;
        QStringList after;
    };
    // Adding a path already listed moves it to the front without doubling it. A new path pushes
    // the last one out, here "/e.trc". Removing closes the gap and fills the end with an empty
    // string, and removing an unknown path changes nothing.
    const std::vector<Case> cases{
        {"add", "/a.trc", paths({"/a.trc", "/b.trc", "/c.trc", "/d.trc", "/e.trc"})},
        {"add", "/c.trc", paths({"/c.trc", "/a.trc", "/b.trc", "/d.trc", "/e.trc"})},
        {"add", "/new.trc", paths({"/new.trc", "/c.trc", "/a.trc", "/b.trc", "/d.trc"})},
        {"remove", "/a.trc", paths({"/new.trc", "/c.trc", "/b.trc", "/d.trc", ""})},
        {"remove", "/none.trc", paths({"/new.trc", "/c.trc", "/b.trc", "/d.trc", ""})},
    };
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.action) == u"add")
            main().addLastFile(QString::fromLatin1(c.path));
        else
            main().removeLastFile(QString::fromLatin1(c.path));
        EXPECT_EQ(recent(), c.after) << c.action << " " << c.path;
    }
    // After the removal the fifth place is empty and its tool hidden, while the fourth still holds
    // "/d.trc".
    EXPECT_FALSE(tool(QStringLiteral("ID_File5")).isVisible());
    EXPECT_TRUE(tool(QStringLiteral("ID_File4")).isVisible());
    EXPECT_EQ(tool(QStringLiteral("ID_File2")).toolTip(), QStringLiteral("/c.trc"));

    // The slash and 60 letters make 61 characters, too long for the menu: the caption keeps the
    // last 50 behind "1 ... ", and the tooltip gives the whole path.
    const QString sixtyOne = u'/' + QString(60, u'y');
    main().addLastFile(sixtyOne);
    EXPECT_EQ(tool(QStringLiteral("ID_File1")).caption(), QStringLiteral("1 ... ") + sixtyOne.right(50));
    EXPECT_EQ(tool(QStringLiteral("ID_File1")).toolTip(), sixtyOne);
}

// Not every failure costs a file its place: after the result -2 the path stays, after 41 it goes
// and the places behind it are filled up with empty strings.
TEST_F(MainWindowTest, RecentFileThatFailsToOpenInItsWindowLeavesTheList)
{
    recent() = paths({"/a.trc", "/b.trc", "/c.trc", "", ""});
    // The list was written straight into the settings, so the tools must be brought up to date
    // before one of them is clicked.
    main().updateLastFile();
    harness_.windows.openResult = -2;
    click(QStringLiteral("ID_File3"));
    EXPECT_EQ(recent().at(2), QStringLiteral("/c.trc"));
    harness_.windows.openResult = 41;
    click(QStringLiteral("ID_File3"));
    EXPECT_EQ(recent(), paths({"/a.trc", "/b.trc", "", "", ""}));
    EXPECT_TRUE(harness_.windows.calls.contains(QStringLiteral("openWindow(/c.trc, True, True)")));
}

// Three ways to touch a tool that must run no command: a click while the keys are off, a click on
// a menu header and a setPressed() from code. The last click shows that the same tool works once
// the keys are on again.
TEST_F(MainWindowTest, ClicksAreIgnoredWhileKeysAreOffForMenuHeadersAndForCodeChanges)
{
    main().setEnableKeys(false);
    click(QStringLiteral("ID_Schedule"));
    main().setEnableKeys(true);
    click(QStringLiteral("ID_File"));
    tool(QStringLiteral("ID_Alert")).setPressed(true);
    EXPECT_TRUE(harness_.schedule.calls.filter(QStringLiteral("nowPrint")).isEmpty());
    EXPECT_TRUE(harness_.alert.calls.filter(QStringLiteral("setAlert")).isEmpty());
    click(QStringLiteral("ID_Schedule"));
    // Only the last three calls are compared, in order, as the record may hold earlier ones from
    // the start.
    EXPECT_EQ(harness_.schedule.calls.mid(harness_.schedule.calls.size() - 3),
        (QStringList{QStringLiteral("nowPrint()"), QStringLiteral("updateSerialNumber()"), QStringLiteral("showAndFocus()")}));
}

// The mode needs more than one open window. With 1 open the press is undone and the panel stays
// empty; with 3 the mode comes on and the panel tells the number; releasing the tool ends the mode
// and empties the panel.
TEST_F(MainWindowTest, AllWindowsFollowsTheNumberOfOpenWindows)
{
    struct Case {
        int open;
        bool press;
        bool mode;
        const char* panel;
        bool pressedAfter;
    };
    for (const Case& c : {Case{1, true, false, "", false}, Case{3, true, true, "All devices (3)", true},
             Case{3, false, false, "", false}}) {
        harness_.globals().openWindowCount = c.open;
        tool(QStringLiteral("ID_AllWindows")).setEnabled(true);
        // The click flips the tool, so it is first put into the opposite state: to test a press it
        // starts released, and to test a release it starts pressed.
        tool(QStringLiteral("ID_AllWindows")).setPressed(!c.press);
        click(QStringLiteral("ID_AllWindows"));
        EXPECT_EQ(harness_.globals().allDevicesMode, c.mode) << c.open << c.press;
        EXPECT_EQ(panel(2), QString::fromLatin1(c.panel));
        EXPECT_EQ(tool(QStringLiteral("ID_AllWindows")).isPressed(), c.pressedAfter);
    }
    // No real windows stood behind the count, so it goes back to 0 before TearDown closes the main
    // window.
    harness_.globals().openWindowCount = 0;
}

// A click changes the tag, writes to the log and passes the new state to the alert window.
// activeIDAlertButton() goes the other way and only changes how the button looks.
TEST_F(MainWindowTest, AlertButtonTagsLogsAndTellsTheAlertWindow)
{
    click(QStringLiteral("ID_Alert"));
    EXPECT_EQ(tool(QStringLiteral("ID_Alert")).tag(), QStringLiteral("Press"));
    EXPECT_TRUE(harness_.logged(QStringLiteral("Press \"ALERT\" button (on)")));
    click(QStringLiteral("ID_Alert"));
    EXPECT_EQ(tool(QStringLiteral("ID_Alert")).tag(), QString());
    EXPECT_EQ(harness_.alert.calls.filter(QStringLiteral("setAlert")),
        (QStringList{QStringLiteral("setAlert(true)"), QStringLiteral("setAlert(false)")}));
    EXPECT_TRUE(harness_.logLines().last().endsWith(QStringLiteral("Press \"ALERT\" button (off)")));

    main().activeIDAlertButton(true);
    EXPECT_TRUE(tool(QStringLiteral("ID_Alert")).isPressed());
    EXPECT_EQ(tool(QStringLiteral("ID_Alert")).caption(), QStringLiteral("STOP  "));
    // Still the two calls of the two clicks: setting the button from code sends nothing back to
    // the alert window, which could otherwise answer in a circle.
    EXPECT_EQ(harness_.alert.calls.filter(QStringLiteral("setAlert")).size(), 2);
    main().activeIDAlertButton(false);
    EXPECT_EQ(tool(QStringLiteral("ID_Alert")).caption(), QStringLiteral("ALERT"));
}

// Result 0 means linked: the panels show the serial and the message. With 1 the tool springs back
// and the second panel stays empty.
TEST_F(MainWindowTest, LinkFromFileShowsTheSerialOfSlotZeroOrReleasesTheTool)
{
    for (const int result : {0, 1}) {
        harness_.bridge.calls.clear();
        harness_.bridge.linkResult = result;
        harness_.files.answers = {QStringLiteral("/data/r.trc")};
        // Empties the panel, so that the serial shown by the first pass cannot be taken for a
        // result of the second.
        main().statusBarInfo().setPanel2(QString());
        click(QStringLiteral("ID_LinkFromFile"));
        EXPECT_EQ(harness_.bridge.calls.last(), QStringLiteral("linkFromFile()"));
        if (result == 0) {
            EXPECT_EQ(panel(2), QStringLiteral("QM3/1001"));
            EXPECT_EQ(panel(1), QStringLiteral("Link ON from file."));
        } else {
            EXPECT_FALSE(tool(QStringLiteral("ID_LinkFromFile")).isPressed());
            EXPECT_EQ(panel(2), QString());
        }
    }
    EXPECT_EQ(harness_.files.filters.last(), QStringLiteral("TRC Files (*.trc);;All Files (*)"));
}

TEST_F(MainWindowTest, ExportFileExportsTheChosenAlarmFileAndNothingWhenCancelled)
{
    // One answer for two clicks: the first click uses it up, and the second finds none, which
    // counts as a cancelled dialog and must not reach the bridge.
    harness_.files.answers = {QStringLiteral("/data/a.zvk")};
    click(QStringLiteral("ID_ExportFile"));
    EXPECT_EQ(harness_.bridge.calls, QStringList{QStringLiteral("exportZVK2TXT(/data/a.zvk)")});
    click(QStringLiteral("ID_ExportFile"));
    EXPECT_EQ(harness_.bridge.calls.size(), 1);
    EXPECT_EQ(harness_.files.titles.last(), QStringLiteral("Open ZVK File."));
}

// The export reads the alarm history's minute counts, which a live recording's alarm file lacks:
// the operator learns why in the box and the log, and where the recording's alarms are.
TEST_F(MainWindowTest, AFailedAlarmExportIsToldInTheBoxAndTheLogWithTheRecordingsAlarmTexts)
{
    const QTemporaryDir folder;
    // The two names differ in their first word and ending but share date and time, and by these
    // the export finds the text file that belongs to the alarm file.
    const QString zvk = folder.filePath(QStringLiteral("Alarms 05-03-2014 17.04.09.zvk"));
    const QString alm = folder.filePath(QStringLiteral("Events 05-03-2014 17.04.09.alm"));
    // An empty file is enough, as the message only names it and quotes nothing from it.
    QFile(alm).open(QIODevice::WriteOnly);
    // Each result of the export has its own reason. The two cases with 43 differ only in the alarm
    // file: the first has its text file beside it, the second has none, which changes the closing
    // lines.
    const struct {
        std::int32_t result;
        const char* reason;
        QString zvk;
        const char* where;
    } cases[] = {
        {43, "It holds only the alarms seen live, not the minute counts the export reads.", zvk,
            "The recording's alarms are listed in its alarm text file:"},
        {35, "It is missing, unreadable, in use or not an alarm file.", zvk,
            "The recording's alarms are listed in its alarm text file:"},
        {1, "Its text file could not be written:", zvk, "The recording's alarms are listed in its alarm text file:"},
        {43, "It holds only the alarms seen live, not the minute counts the export reads.",
            folder.filePath(QStringLiteral("Site (QM3-1001) 05-03-2014.zvk")),
            "No alarm text file of the recording lies beside it:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        harness_.bridge.exportResult = c.result;
        harness_.files.answers = {c.zvk};
        click(QStringLiteral("ID_ExportFile"));
        const QString text = harness_.context().services().msgBox().findChild<QLabel*>(QStringLiteral("LabelMsg"))->text();
        EXPECT_TRUE(harness_.context().services().msgBox().isVisible());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // The first three lines and the last two are compared. The closing pair is counted from
        // the end, so a reason may take further lines in between, as the one ending in a colon
        // suggests.
        ASSERT_GE(lines.size(), 6) << text.toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("Alarm file not exported:"));
        EXPECT_EQ(lines.at(1), u'"' + c.zvk + u'"');
        EXPECT_EQ(lines.at(2), QString::fromLatin1(c.reason));
        EXPECT_EQ(lines.at(lines.size() - 2), QString::fromLatin1(c.where));
        // The first letter of the expected sentence tells the cases apart: "The recording's" goes
        // with the file that exists, "No alarm text file" with the name that was looked for, made
        // from the alarm file's own name.
        const QString textFile = c.where[0] == 'T' ? alm : folder.filePath(QStringLiteral("Site (QM3-1001) 05-03-2014.alm"));
        EXPECT_EQ(lines.last(), u'"' + textFile + u'"');
        // The log takes the message as a single line; simplified() turns the line breaks into
        // single blanks in the same way.
        EXPECT_TRUE(harness_.logged(text.simplified())) << harness_.logLines().join(u'\n').toStdString();
        // Closed in each pass, so that a visible box in the next one must come from its own click.
        harness_.context().services().msgBox().closeMsg();
    }
}

TEST_F(MainWindowTest, ASuccessfulAlarmExportShowsNoBox)
{
    harness_.files.answers = {QStringLiteral("/data/a.zvk")};
    // The log already has lines from the start, so the check is that the click adds none.
    const qsizetype linesBefore = harness_.logLines().size();
    click(QStringLiteral("ID_ExportFile"));
    EXPECT_FALSE(harness_.context().services().msgBox().isVisible());
    EXPECT_EQ(harness_.logLines().size(), linesBefore);
}

// Tiling also clears the view: it releases the pressed link tool and hides the device list, the
// options and the schedule.
TEST_F(MainWindowTest, TileVerticalLaysThreeChildrenSideBySideAndHidesTheDialogs)
{
    main().resize(900, 700);
    for (int i : {0, 1, 2})
        harness_.bindWindow(i, QStringLiteral("S%1").arg(i));
    tool(QStringLiteral("ID_Link")).setPressed(true);
    harness_.options.hides = 0;
    click(QStringLiteral("ID_TileVertical"));
    const int width = main().mdiArea().viewport()->width();
    const int height = main().mdiArea().viewport()->height();
    for (int i : {0, 1, 2}) {
        const QRect place = harness_.deviceWindows[static_cast<std::size_t>(i)]->subWindow().geometry();
        EXPECT_EQ(place.top(), 0);
        EXPECT_EQ(place.height(), height);
        // The left edges are exact multiples of a third of the viewport, rounded down: a viewport
        // 890 wide would give 0, 296 and 592. The widths may differ by up to 2 pixels.
        EXPECT_EQ(place.left(), i * (width / 3));
        EXPECT_NEAR(place.width(), width / 3, 2);
    }
    EXPECT_FALSE(tool(QStringLiteral("ID_Link")).isPressed());
    EXPECT_TRUE(harness_.deviceList.calls.contains(QStringLiteral("hide()")));
    EXPECT_EQ(harness_.options.hides, 1);
    EXPECT_TRUE(harness_.schedule.calls.contains(QStringLiteral("hide()")));
    // Takes the windows off the count and sets their plot index to -1, so that TearDown does not
    // close the main window with devices still bound.
    harness_.globals().openWindowCount = 0;
    for (int i : {0, 1, 2})
        harness_.deviceWindows[static_cast<std::size_t>(i)]->members().indexPlot = -1;
}

// The minimised windows must stay minimised, lie wholly inside the area and be covered by none of
// the nine cascaded ones.
TEST_F(MainWindowTest, CascadeOfTwelveWindowsLeavesTheMinimisedOnesInSight)
{
    main().resize(1600, 1000);
    for (int i = 0; i < shell::ProgramGlobals::kDeviceWindows; ++i)
        harness_.bindWindow(i, QStringLiteral("S%1").arg(i));
    const auto sub = [this](int i) -> QMdiSubWindow& { return harness_.deviceWindows[static_cast<std::size_t>(i)]->subWindow(); };
    const std::vector<int> minimised{2, 5, 9};
    for (const int i : minimised)
        sub(i).showMinimized();
    click(QStringLiteral("ID_Cascade"));
    // Subwindow positions are relative to the viewport, so the room starts at 0,0 and not at the
    // viewport's place in the main window.
    const QRect room(QPoint(0, 0), main().mdiArea().viewport()->size());
    for (const int icon : minimised) {
        EXPECT_TRUE(sub(icon).isMinimized()) << icon;
        EXPECT_TRUE(room.contains(sub(icon).geometry())) << icon;
        for (int i = 0; i < shell::ProgramGlobals::kDeviceWindows; ++i) {
            if (!sub(i).isMinimized()) {
                EXPECT_FALSE(sub(i).geometry().intersects(sub(icon).geometry())) << i << " over " << icon;
            }
        }
    }
    harness_.globals().openWindowCount = 0;
    for (int i = 0; i < shell::ProgramGlobals::kDeviceWindows; ++i)
        harness_.deviceWindows[static_cast<std::size_t>(i)]->members().indexPlot = -1;
}

// Tool keys count from 01 and window slots from 0, so "ID_Win05" belongs to slot 4. The window is
// restored first and focused after that.
TEST_F(MainWindowTest, WindowToolRestoresAMinimisedWindowAndFocusesIt)
{
    harness_.bindWindow(4, QStringLiteral("S4"));
    harness_.deviceWindows[4]->subWindow().showMinimized();
    click(QStringLiteral("ID_Win05"));
    EXPECT_EQ(harness_.windowCalls.mid(harness_.windowCalls.size() - 2),
        (QStringList{QStringLiteral("restore(4)"), QStringLiteral("focus(4)")}));
    EXPECT_FALSE(harness_.deviceWindows[4]->subWindow().isMinimized());
    harness_.deviceWindows[4]->members().indexPlot = -1;
    harness_.globals().openWindowCount = 0;
}

// The ending is compared with its case: "a.trc" opens, while "b.TRC" is refused and named in the
// box without its folder. One refused file does not keep the others from opening.
TEST_F(MainWindowTest, DroppedFilesOpenTraceFilesAndNameTheOthers)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.trc")), QUrl::fromLocalFile(QStringLiteral("/data/b.TRC"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    // Qt offers a drop only to a widget that accepted the drag entering it, so acceptance is
    // checked before the drop is sent. sendEvent() returns after the handler has run, so results
    // can be read at once.
    QCoreApplication::sendEvent(&main(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main(), &drop);
    EXPECT_EQ(harness_.windows.calls.filter(QStringLiteral("openWindow")),
        QStringList{QStringLiteral("openWindow(/data/a.trc, True, True)")});
    shell::MsgBox& box = harness_.context().services().msgBox();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.findChild<QLabel*>()->text(), QStringLiteral("\"b.TRC\"\r\n\r\nis not TRC files."));
}

// The window itself changes at the click, but toolbar and status bar follow when the 100 ms timer
// fires, which is why the bar is still visible just after the click. The same delay applies on the
// way back.
TEST_F(MainWindowTest, FullScreenFollowsOneDelayAfterTheClick)
{
    QToolBar& bar = main().toolBarTop();
    click(QStringLiteral("ID_FullScreen"));
    EXPECT_TRUE(main().isFullScreen());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(main().fullScreenSwitch().timerFullScreen().isActive());
    EXPECT_EQ(main().fullScreenSwitch().timerFullScreen().interval(), 100);
    // The 30 seconds are a limit for slow machines; the wait ends as soon as the bar is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.isVisible(); }, 30000));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(main().statusBar()->isVisible());
    click(QStringLiteral("ID_FullScreen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }, 30000));
    EXPECT_TRUE(main().statusBar()->isVisible());
}

// The Window menu keeps its toolbar's command, so the check there shows the way back while the
// toolbar is hidden.
TEST_F(MainWindowTest, FullScreenStaysCheckedInTheWindowMenuWhileItLasts)
{
    QAction& command = tool(QStringLiteral("ID_FullScreen")).action();
    const auto* windowMenu = main().findChild<QMenu*>(QStringLiteral("ID_Window"));
    ASSERT_NE(windowMenu, nullptr);
    // The menu holds the very action that the tool uses, not a copy, so the check tested below is
    // the one the menu shows.
    ASSERT_TRUE(windowMenu->actions().contains(&command));
    EXPECT_FALSE(command.isChecked());
    click(QStringLiteral("ID_FullScreen"));
    EXPECT_TRUE(command.isCheckable());
    EXPECT_TRUE(command.isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main().toolBarTop().isVisible(); }, 30000));
    EXPECT_TRUE(command.isChecked());

    // A click while the keys are off changes nothing, the check included.
    main().setEnableKeys(false);
    // Triggering a checkable action flips its check before any handler can refuse the click, so
    // the check has to be put back to match the window, which is still in full screen.
    click(QStringLiteral("ID_FullScreen"));
    main().setEnableKeys(true);
    EXPECT_TRUE(main().isFullScreen());
    EXPECT_TRUE(command.isChecked());

    click(QStringLiteral("ID_FullScreen"));
    EXPECT_FALSE(command.isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main().toolBarTop().isVisible(); }, 30000));
    EXPECT_FALSE(command.isChecked());
}

// State 3 replaces the 1 left by the start, which is kept as the previous state; it enables the
// link tool and disables the one for all windows.
TEST_F(MainWindowTest, ApplicationStateIsIgnoredInFullScreenAndStateThreeFreesTheLinkTool)
{
    shell::WindowRoutines routines(harness_.context());
    routines.setApplicationState(3);
    EXPECT_EQ(harness_.context().settings().applicationState, 3);
    EXPECT_EQ(harness_.globals().previousApplicationState, 1);
    EXPECT_TRUE(tool(QStringLiteral("ID_Link")).isEnabled());
    EXPECT_FALSE(tool(QStringLiteral("ID_AllWindows")).isEnabled());
    click(QStringLiteral("ID_FullScreen"));
    // In full screen the call leaves the stored state at 3, so a caller cannot count on the new
    // state having been taken.
    routines.setApplicationState(18);
    EXPECT_EQ(harness_.context().settings().applicationState, 3);
    click(QStringLiteral("ID_FullScreen"));
    routines.releaseLinkTool();
    EXPECT_FALSE(tool(QStringLiteral("ID_Link")).isPressed());
    // No device window was bound in this test, so none can be acquiring.
    EXPECT_TRUE(routines.isNoWindowAcquiring());
}
