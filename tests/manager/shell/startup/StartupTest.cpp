/*
 * Drives whole program starts and exits through ShellHarness, whose fakes record the calls to the
 * bridge, scheduler, device list, plot windows and message boxes. A test typically prepares the
 * fakes or the settings file, calls start, compares the recorded calls, boxes and log lines, and
 * closes the main window, which runs the shutdown. Hooks on the fakes run in the middle of a call
 * and show what held at that moment. Tests about a later run build another harness on the same
 * base folder, where the close before it left the settings file.
 */
#include "iozelvark/control/BridgeLibrary.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/settings/SettingsRegistry.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "shared/BridgeMessages.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QLabel>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using shelltest::ShellHarness;
using Outcome = shell::Startup::Outcome;
using Answer = shell::Prompter::Answer;

namespace {

// The expected sequence and also the filter: startOrder drops bridge calls that are not named
// here. initSchedules is the scheduler's call; the others are the bridge's.
const QStringList kStartOrder{QStringLiteral("setProgram"), QStringLiteral("initDLL"), QStringLiteral("setVersionZV"),
    QStringLiteral("setRangeViewAlarm_ZV"), QStringLiteral("setHandleZV"), QStringLiteral("setPathFile"),
    QStringLiteral("setHandleLog"), QStringLiteral("initSchedules"), QStringLiteral("getListDevices")};

// The bridge's calls with the scheduler's registration in between, as one sequence.
QStringList startOrder(const ShellHarness& harness)
{
    QStringList order;
    for (const QString& name : harness.bridge.names()) {
        // Without the scheduler's registration the listing is left out as well, so the result
        // comes out two names short and cannot equal kStartOrder.
        if (name == u"getListDevices" && !harness.schedule.calls.contains(QStringLiteral("initSchedules()")))
            continue;
        // The scheduler keeps its own record, so its call is put in here, right before the
        // listing. A second listing would add both names again and fail the comparison.
        if (name == u"getListDevices")
            order.append(QStringLiteral("initSchedules"));
        if (kStartOrder.contains(name))
            order.append(name);
    }
    return order;
}

// Gives an empty array for a missing file as well as an empty one, so isEmpty serves callers as
// the test for "not saved".
QByteArray settingsBytes(const QString& base)
{
    QFile file(base + QStringLiteral("ZelvarkManager.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(StartupTest, FirstAndLaterRunsCallTheBridgeInTheProgramsOrder)
{
    QTemporaryDir folder;
    const QString base = folder.path() + QStringLiteral("/Zelvark/");
    // Both runs share the folder: the first finds no settings file, the second reads the one the
    // first wrote on closing.
    for (int run = 0; run < 2; ++run) {
        ShellHarness harness(base);
        ASSERT_EQ(harness.start(), Outcome::Running);
        EXPECT_EQ(startOrder(harness), kStartOrder) << "run " << run;
        const QStringList& calls = harness.bridge.calls;
        // calls holds the name with its arguments, while names() gives the bare name.
        EXPECT_EQ(calls.at(0), QStringLiteral("setProgram(7, 0, 15)"));
        EXPECT_TRUE(calls.contains(QStringLiteral("setVersionZV(2, 5, 17, 0)")));
        EXPECT_TRUE(calls.contains(QStringLiteral("setHandleZV(%1)").arg(harness.main().handle())));
        // Addresses are compared, not contents: the bridge must be given the context's own record
        // and ring, since a copy would not follow later changes.
        EXPECT_EQ(harness.bridge.rangeRecord, &harness.context().alarmViewRange());
        EXPECT_EQ(harness.bridge.ring, &harness.context().log().ring());
        const shell::IniSettings& settings = harness.context().settings();
        // Passing all four values to one arg call fills the places together, so a percent sign
        // inside a folder name is not taken for another place.
        EXPECT_TRUE(calls.contains(QStringLiteral("setPathFile(%1, %2, %3, %4)")
                                       .arg(settings.tracePath.folder, settings.alarmPath.folder,
                                           settings.tracePath.folder + QStringLiteral("All alarms.alm"),
                                           harness.context().settingsStore().logFolder())));
        EXPECT_EQ(harness.context().settingsStore().firstRun(), run == 0);
        harness.main().close();
        ASSERT_FALSE(settingsBytes(base).isEmpty());
    }
}

TEST(StartupTest, DeviceListNotificationPostedDuringTheListingIsHandledBeforeTheWindowShows)
{
    struct Case {
        int listed;
        int open;
        const char* line;
    };
    // The three counts cover the wording: a plural, the singular "1 device", and none, where the
    // part about open devices is dropped.
    for (const Case& c : {Case{3, 1, "3 devices plug-in,  1 open."}, Case{0, 0, "No devices"},
             Case{1, 0, "1 device plug-in,  0 open."}}) {
        ShellHarness harness;
        // The message is posted from inside the listing call, so it waits in the queue until start
        // itself processes events.
        harness.bridge.during[QStringLiteral("getListDevices")] = [&] { harness.bridge.post(shared::WEPM_DEVICES, c.listed, c.open); };
        // Stays empty if no update comes, which tells a missing update apart from one that came
        // while the window was hidden.
        std::optional<bool> visibleAtUpdate;
        harness.deviceList.duringUpdate = [&] { visibleAtUpdate = harness.main().isVisible(); };
        ASSERT_EQ(harness.start(), Outcome::Running);
        EXPECT_TRUE(harness.deviceList.calls.contains(QStringLiteral("updateDeviceList(%1, %2)").arg(c.listed).arg(c.open)));
        ASSERT_TRUE(visibleAtUpdate.has_value()) << c.line;
        EXPECT_FALSE(*visibleAtUpdate);
        EXPECT_TRUE(harness.logged(QString::fromLatin1(c.line))) << c.line;
        harness.main().close();
    }
}

TEST(StartupTest, ShutdownUnsubscribesFirstDestroysTheBridgeLastAndThenSavesTheSettings)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), Outcome::Running);
    // Drops the start-up calls, so the record below holds the shutdown's calls alone.
    harness.bridge.calls.clear();
    bool savedBeforeDestroy = false;
    const QString base = harness.baseFolder();
    // With the file from start-up gone, any file found while destroyDLL runs must have been
    // written by the shutdown too early.
    QFile::remove(base + QStringLiteral("ZelvarkManager.ini"));
    harness.bridge.during[QStringLiteral("destroyDLL")] = [&] { savedBeforeDestroy = !settingsBytes(base).isEmpty(); };
    harness.main().close();
    EXPECT_FALSE(harness.main().subscription().isSubscribed());
    EXPECT_EQ(harness.bridge.names().last(), QStringLiteral("destroyDLL"));
    EXPECT_FALSE(savedBeforeDestroy);
    const std::optional<shell::IniSettings> saved = shell::decodeIniSettings(settingsBytes(base));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->applicationState, 6);
    // The state lies in bytes 16 and 17, low byte first, so 6 is stored as 06 00. The length is
    // given because the literal contains a zero byte, at which QByteArray would otherwise stop.
    EXPECT_EQ(settingsBytes(base).mid(16, 2), QByteArray("\x06\x00", 2));
    // Posted after the end: with the window unsubscribed, even a processed message must leave no
    // line in the log.
    harness.bridge.post(shared::WEPM_DEVICES, 2, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness.logged(QStringLiteral("2 devices plug-in,  0 open.")));
}

TEST(StartupTest, MissingBridgeLibraryEndsWithTheErrorBoxAndNoOtherCall)
{
    ShellHarness harness;
    harness.bridge.loadable = false;
    EXPECT_EQ(harness.start(), Outcome::Ended);
    // Not even setProgram, otherwise the first call of a start, may be made when the library
    // cannot be loaded.
    EXPECT_TRUE(harness.bridge.calls.isEmpty());
    ASSERT_EQ(harness.prompter.boxes.size(), 1);
    EXPECT_EQ(harness.prompter.boxes.at(0),
        QStringLiteral("Zelvark Manager|File not found: %1\t").arg(QString::fromStdString(iozelvark::BridgeLibrary::chosenName())));
    EXPECT_EQ(harness.context().loadedMainWindow(), nullptr);
}

TEST(StartupTest, DriverMissingAsksAndOkGoesOnWithoutInstrumentsWhileCancelEnds)
{
    // Both answers see the same question and neither leads to a device listing; they part only in
    // whether the program goes on.
    for (const Answer answer : {Answer::Ok, Answer::Cancel}) {
        ShellHarness harness;
        // An initDLL result of 30 is what start answers with the question about the missing
        // driver.
        harness.bridge.initResult = 30;
        harness.prompter.answers = {answer};
        const Outcome outcome = harness.start();
        ASSERT_GE(harness.prompter.boxes.size(), 1);
        EXPECT_EQ(harness.prompter.boxes.at(0),
            QStringLiteral("Zelvark Manager|Driver not found.\r\n%1\r\n\r\nPress OK to continue.")
                .arg(QString::fromStdString(platform::d2xx::D2xxLibrary::libraryName())));
        EXPECT_FALSE(harness.bridge.names().contains(QStringLiteral("getListDevices")));
        if (answer == Answer::Cancel) {
            EXPECT_EQ(outcome, Outcome::Ended);
            EXPECT_EQ(harness.context().loadedMainWindow(), nullptr);
            EXPECT_FALSE(harness.context().log().logWindow().isVisible());
            // A cancelled start leaves no main window, so the checks below are for OK only.
            continue;
        }
        EXPECT_EQ(outcome, Outcome::Running);
        EXPECT_FALSE(harness.main().tool(QStringLiteral("ID_Link")).isEnabled());
        // With no listing to ask for, the device list is still given its hidden entries.
        EXPECT_TRUE(harness.deviceList.calls.contains(QStringLiteral("loadHidden()")));
        harness.main().close();
    }
}

TEST(StartupTest, FailureThrownByANeighbourTakesTheErrorExitAndIsLogged)
{
    ShellHarness harness;
    // The exception must not leave start: it is turned into the outcome Ended, and its text goes
    // to the log.
    harness.schedule.duringInit = [] { throw std::runtime_error("schedules folder unreadable"); };
    EXPECT_EQ(harness.start(), Outcome::Ended);
    EXPECT_TRUE(harness.logged(QStringLiteral("schedules folder unreadable")));
    ASSERT_FALSE(harness.prompter.boxes.isEmpty());
    // The box shows the general text with the bridge library's name, though the scheduler failed;
    // the real cause stands only in the log. Looking at the last box allows for others before it.
    EXPECT_EQ(harness.prompter.boxes.last(),
        QStringLiteral("Zelvark Manager|File not found: %1\t").arg(QString::fromStdString(iozelvark::BridgeLibrary::chosenName())));
    EXPECT_EQ(harness.context().loadedMainWindow(), nullptr);
}

TEST(StartupTest, SecondInstanceWarnsAndCallsNothing)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(folder);
    // The test takes the lock file the program itself uses, so the start sees a running instance.
    // tryLock(0) does not wait, and the lock is held until the end of the test because the object
    // outlives the harness.
    QLockFile held(folder + QStringLiteral("/ZelvarkManager.lock"));
    ASSERT_TRUE(held.tryLock(0));
    ShellHarness harness;
    EXPECT_EQ(harness.start(), Outcome::Ended);
    EXPECT_TRUE(harness.bridge.calls.isEmpty());
    ASSERT_EQ(harness.prompter.boxes.size(), 1);
    EXPECT_EQ(harness.prompter.boxes.at(0),
        QStringLiteral("Zelvark Manager|Another instance of Zelvark Manager is running.  "));
}

TEST(StartupTest, CommandLinesOpenWhatTheyNameAndReopenTheLastWindowsLast)
{
    QTemporaryDir files;
    const QString existing = files.path() + QStringLiteral("/Rec.trc");
    const QString spaced = files.path() + QStringLiteral("/My Files/a.trc");
    // Differs from the lower-case file in the extension alone, and must not be opened.
    const QString upper = files.path() + QStringLiteral("/My Files/a.TRC");
    QDir().mkpath(files.path() + QStringLiteral("/My Files"));
    for (const QString& path : {existing, spaced, upper}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList arguments;
        QStringList opened;
    };
    const QString missing = files.path() + QStringLiteral("/gone.trc");
    // The last argument of openWindow is True only for an existing file named with the switch. A
    // missing file is passed on with the switch still in front, and the quotes around a path with
    // a space are taken off.
    const std::vector<Case> cases{
        {{}, {}},
        {{QStringLiteral("file=") + existing}, {QStringLiteral("openWindow(%1, True, True)").arg(existing)}},
        {{QStringLiteral("file=") + missing},
            {QStringLiteral("openWindow(file=%1, True, False)").arg(missing)}},
        {{u'"' + spaced + u'"'}, {QStringLiteral("openWindow(%1, True, False)").arg(spaced)}},
        {{upper}, {}},
    };
    for (const Case& c : cases) {
        ShellHarness harness;
            ASSERT_EQ(harness.start(c.arguments.isEmpty() ? QStringList{} : c.arguments), Outcome::Running);
        QStringList expected = c.opened;
        // The last windows are reopened in all five cases, also when nothing was named or the name
        // was passed over, and after any window the command line opens.
        expected.append(QStringLiteral("reopenLastWindows(False)"));
        EXPECT_EQ(harness.windows.calls, expected) << c.arguments.join(u' ').toStdString();
        if (c.arguments.isEmpty()) {
            EXPECT_EQ(harness.globals().commandArgs, QStringList{QStringLiteral("test")});
        }
        harness.main().close();
    }
}

// A recording named relative to the folder the program starts from is opened by its full path,
// after the switch or alone; a name that names nothing is reported as given.
TEST(StartupTest, ARecordingNamedRelativelyIsTakenFromTheCurrentFolder)
{
    QTemporaryDir files;
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("sub"))));
    // One file directly in the current folder and one a level down, so that a relative name with a
    // folder in it is tried too.
    for (const char* name : {"cut.trc", "sub/cut.trc"}) {
        QFile file(files.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(files.path()));
    // Restores the folder even when an assertion returns early. Being declared after files, it
    // runs first, so the process has left the temporary folder before that is deleted.
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    // Read back rather than taken from files, because the system may resolve symbolic links and
    // report another spelling of the same folder.
    const QString here = QDir::currentPath();
    const struct {
        QString argument;
        QString opened;
    } cases[] = {
        {QStringLiteral("file=cut.trc"), QStringLiteral("openWindow(%1/cut.trc, True, True)").arg(here)},
        {QStringLiteral("cut.trc"), QStringLiteral("openWindow(%1/cut.trc, True, False)").arg(here)},
        {QStringLiteral("file=sub/cut.trc"), QStringLiteral("openWindow(%1/sub/cut.trc, True, True)").arg(here)},
        {QStringLiteral("file=gone.trc"), QStringLiteral("openWindow(file=gone.trc, True, False)")},
    };
    for (const auto& c : cases) {
        ShellHarness harness;
        ASSERT_EQ(harness.start({c.argument}), Outcome::Running);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(harness.windows.calls, (QStringList{c.opened, QStringLiteral("reopenLastWindows(False)")}))
            << c.argument.toStdString() << ": " << harness.windows.calls.join(u'|').toStdString();
        harness.main().close();
    }
}

TEST(StartupTest, LogSwitchShowsTheLogWindowAndClearsItsHiddenBit)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start({QStringLiteral("/LOG"), QStringLiteral("/nopresentation")}), Outcome::Running);
    EXPECT_TRUE(harness.context().log().logWindow().isVisible());
    // Bit 0 set means a hidden log window, so the switch has to change the setting as well as show
    // the window.
    EXPECT_EQ(harness.context().settings().logFlags & 1, 0);
    harness.main().close();
}

TEST(StartupTest, WithoutPresentationNoSplashAndTheMainWindowIsOpaque)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start({QStringLiteral("/nopresentation")}), Outcome::Running);
    // The splash is not merely hidden but was not created at all.
    EXPECT_EQ(harness.context().loadedSplash(), nullptr);
    EXPECT_DOUBLE_EQ(harness.main().windowOpacity(), 1.0);
    EXPECT_TRUE(harness.main().isVisible());
    harness.main().close();
}

TEST(StartupTest, StateAfterStartUp)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), Outcome::Running);
    shell::MDIFormMain& window = harness.main();
    // All twelve plot windows exist from the start, hidden and with indexPlot at -1, and each has
    // a tool in the main window that stays hidden as well.
    EXPECT_EQ(harness.context().plotterWindows().size(), 12U);
    for (const auto& device : harness.context().plotterWindows()) {
        EXPECT_EQ(device->members().indexPlot, -1);
        EXPECT_FALSE(device->subWindow().isVisible());
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(window.tool(shell::MainTools::windowToolKey(i)).isVisible());
    EXPECT_FALSE(window.tool(QStringLiteral("ID_SplitHorizontally")).isVisible());
    EXPECT_EQ(window.tool(QStringLiteral("ID_Freq")).entries(),
        (QStringList{QStringLiteral("128 Hz "), QStringLiteral("256 Hz "), QStringLiteral("512 Hz "), QStringLiteral("1024 Hz ")}));
    EXPECT_EQ(window.tool(QStringLiteral("ID_Freq")).index(), 0);
    EXPECT_EQ(window.tool(QStringLiteral("ID_FreeTimeLoop")).caption(), QStringLiteral("Loop time"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zelvark Manager Licensed software ver.2.5.17"));
    EXPECT_FALSE(window.tool(QStringLiteral("ID_Alert")).isVisible());
    // 1 stands while the program runs; a finished exit saves 6.
    EXPECT_EQ(harness.context().settings().applicationState, 1);
    EXPECT_FALSE(window.tool(QStringLiteral("ID_AllWindows")).isEnabled());
    // A close is refused while busy is set, so a start that left it set could not be ended.
    EXPECT_FALSE(harness.globals().busy);
    EXPECT_TRUE(window.tool(QStringLiteral("ID_Link")).isPressed());
    window.close();
}

TEST(StartupTest, StoredZeroSizeBecomesTheScreensAndAStoredStateMaximises)
{
    QTemporaryDir folder;
    const QString base = folder.path() + QStringLiteral("/Zelvark/");
    {
        // A whole run first, so that the file edited below is complete and the next start is no
        // longer a first run.
        ShellHarness harness(base);
        ASSERT_EQ(harness.start(), Outcome::Running);
        harness.main().close();
    }
    QByteArray bytes = settingsBytes(base);
    std::optional<shell::IniSettings> settings = shell::decodeIniSettings(bytes);
    ASSERT_TRUE(settings);
    settings->mainWindow.width = 0;
    settings->mainWindow.height = 0;
    // The alert tool is hidden after a plain first start, so finding it visible below shows that
    // this value was read.
    settings->alertEnabled = -1;
    {
        QFile file(base + QStringLiteral("ZelvarkManager.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shell::encodeIniSettings(*settings));
    }
    {
        // The zero sizes must become this screen's own, 13500 by 10500 twips, not those of the
        // screen the first run had.
        ShellHarness harness(base, {900, 700});
        ASSERT_EQ(harness.start(), Outcome::Running);
        const shell::FormGeometry place = harness.context().settings().mainWindow;
        EXPECT_EQ(static_cast<int>(place.width), 900 * 15);
        EXPECT_EQ(static_cast<int>(place.height), 700 * 15);
        EXPECT_TRUE(harness.main().tool(QStringLiteral("ID_Alert")).isVisible());
        EXPECT_TRUE(harness.prompter.boxes.isEmpty());
        // This run ends without a close. The state is set by hand and the settings are saved
        // directly, so the value 2 reaches the file for the last start to maximise on.
        harness.context().settings().mainWindow.state = 2;
        harness.globals().busy = false;
        harness.context().keepMessageBoxPlace();
        harness.context().settingsStore().saveSettings(harness.context().settingsStore().settingsFilePath());
        // Normally the shutdown unsubscribes; as none runs here, it is done before the harness
        // goes.
        harness.main().unsubscribeBridgeMessages();
    }
    ShellHarness harness(base);
    ASSERT_EQ(harness.start(), Outcome::Running);
    EXPECT_TRUE(harness.main().windowState().testFlag(Qt::WindowMaximized));
    harness.main().close();
}

TEST(StartupTest, FirstRunShowsTheFoldersNoteAsAnOkCancelBox)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), Outcome::Running);
    // This is the program's own box, not one of those the prompter records, and it stays open
    // beside the running main window.
    shell::MsgBox& box = harness.context().services().msgBox();
    EXPECT_TRUE(box.isVisible());
    const auto* text = box.findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(),
        QStringLiteral("\r\nPlease change configuration and trace folders.\r\n\r\nPress \"OK\" to change folders.\r\nNew folders can be applied only while no instrument acquires.\r\n"));
    harness.main().close();
}

TEST(StartupTest, CloseIsRefusedDuringStartUpPumpsAndWhileAnOpeningPumps)
{
    ShellHarness harness;
    // Starts as true, so a hook that never ran would fail the check.
    bool closedDuringStartUp = true;
    // The scheduler's registration falls in the middle of start, when the main window exists but
    // must not be closed. close() returns false when it is refused.
    harness.schedule.duringInit = [&] { closedDuringStartUp = harness.main().close(); };
    ASSERT_EQ(harness.start(), Outcome::Running);
    EXPECT_FALSE(closedDuringStartUp);
    // The hook sets busy the way an opening in progress would and clears it afterwards, so that
    // the last close of the test is accepted.
    harness.windows.duringOpen = [&] {
        harness.globals().busy = true;
        closedDuringStartUp = harness.main().close();
        harness.globals().busy = false;
    };
    harness.windows.openWindow(QStringLiteral("x.trc"), true, true);
    EXPECT_FALSE(closedDuringStartUp);
    EXPECT_TRUE(harness.main().isVisible());
    // A refused close must not have begun any part of the shutdown.
    EXPECT_FALSE(harness.bridge.names().contains(QStringLiteral("destroyDLL")));
    harness.main().close();
}

TEST(StartupTest, ShutdownClosesEachBoundWindowThenPausesOnce)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), Outcome::Running);
    // Two of the twelve windows are bound. The name and the flag given here come back in the
    // closeWindow calls, in the order of the slots.
    harness.bindWindow(1, QStringLiteral("QM3/1001"));
    harness.bindWindow(4, QStringLiteral("4"), true);
    bool pumpedBeforeUnload = false;
    harness.windows.duringClose = [&] {
        // A zero timer fires at the next turn of the event loop. If it finds no unload recorded,
        // events were processed between closing the windows and unloading them.
        QTimer::singleShot(0, [&] { pumpedBeforeUnload = harness.windowCalls.filter(QStringLiteral("unload")).isEmpty(); });
    };
    // The close event is refused while the pause runs, and the shutdown goes on from the event
    // loop until shutDown() turns true.
    EXPECT_FALSE(harness.main().close()) << "the pause is waited for outside the close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.main().shutDown(); }, 30000));
    const QStringList closes = harness.windows.calls.filter(QStringLiteral("closeWindow"));
    EXPECT_EQ(closes, (QStringList{QStringLiteral("closeWindow(QM3/1001, -1, False)"), QStringLiteral("closeWindow(4, -1, True)")}));
    EXPECT_TRUE(pumpedBeforeUnload);
    // All twelve windows are unloaded, not just the two that were bound.
    EXPECT_EQ(harness.windowCalls.filter(QStringLiteral("unload")).size(), 12);
}

// The relay box is switched off once no window can alarm any more, and the alert window, which
// closes its port, goes only when that exchange is over; an exchange that never ends holds the
// end no longer than the box's own intervals allow.
TEST(StartupTest, ShutdownLetsTheAlertRelaySwitchOffBeforeTheAlertWindowGoes)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds boxInterval;
        bool boxAnswers;
    };
    // The long interval leaves the test time to end the exchange itself before a limit does. The
    // short one is the limit that has to end the wait when no answer comes.
    const Case cases[] = {{"the box answers", std::chrono::milliseconds(2000), true},
        {"the exchange never ends", std::chrono::milliseconds(20), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ShellTiming timing = ShellHarness::shortTiming();
        timing.alertBoxOpenWait = c.boxInterval;
        timing.alertBoxTimeOut = c.boxInterval;
        timing.alertBoxCloseLimit = c.boxInterval;
        ShellHarness harness({}, {1024, 768}, timing);
        ASSERT_EQ(harness.start(), Outcome::Running);
        QStringList order;
        // Both fakes write into one list, which makes the order of their calls comparable.
        harness.alert.journal = &order;
        harness.windows.journal = &order;
        harness.alert.busyRelayAtEnd = true;
        harness.bindWindow(2, QStringLiteral("QM3/1001"));
        harness.main().close();
        if (c.boxAnswers) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return order.contains(QStringLiteral("switchRelayOffForEnd()")); }, 30000));
            // While the relay is busy the shutdown must hold, with the alert window still loaded;
            // clearing the flag lets it go on.
            EXPECT_FALSE(harness.main().shutDown());
            EXPECT_FALSE(order.contains(QStringLiteral("unload()")));
            harness.alert.busyRelayAtEnd = false;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.main().shutDown(); }, 30000));
        const auto at = [&order](const char* call) { return order.indexOf(QString::fromLatin1(call)); };
        // indexOf gives -1 for a call that was not made. Once the first position is known to be at
        // least 0, the two comparisons also prove that the later calls took place.
        EXPECT_GE(at("closeWindow(QM3/1001, -1, False)"), 0);
        EXPECT_LT(at("closeWindow(QM3/1001, -1, False)"), at("switchRelayOffForEnd()"));
        EXPECT_LT(at("switchRelayOffForEnd()"), at("unload()"));
    }
}

TEST(StartupTest, ShutdownWithoutBoundWindowsMakesNoPause)
{
    shell::ShellTiming timing;
    // A pause taken by mistake would last an hour, so destroyDLL recorded straight after the close
    // shows that the shutdown ran through without one.
    timing.shutdownPause = std::chrono::hours(1);
    ShellHarness harness({}, {1024, 768}, timing);
    ASSERT_EQ(harness.start(), Outcome::Running);
    harness.main().close();
    EXPECT_EQ(harness.windows.calls.filter(QStringLiteral("closeWindow")).size(), 0);
    EXPECT_TRUE(harness.bridge.names().contains(QStringLiteral("destroyDLL")));
}
