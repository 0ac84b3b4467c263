// The program started exactly as main starts it, offscreen, on the real bridge and two
// simulated instruments behind the stand-in D2XX library, in empty folders of its own.

#include "tests/manager/e2e/ProgramTestSupport.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/log/LogWindow.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/splash/FormPresentation.h"
#include "shared/ScheduleEntry.h"
#include "shared/ScheduleFlags.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/e2e/RecordingSchedulePort.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ZvkFileBuilder.h"
#include "usbbridge/UsbBridgeZelvark.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;

// Adds nothing to the fixture: the program, its context and the recording schedule port all come
// from ProgramFixture. The class exists to give these tests a suite name of their own.
class ProgramEndToEndTest : public ProgramFixture {};

}  // namespace

TEST_F(ProgramEndToEndTest, StartsWithSplashMainWindowFirstRunBoxAndListedInstruments)
{
    // Both values are filled by the alpha observer below. If the splash never reaches the awaited
    // fade step, the flag stays false and the mask stays empty, and the checks after the start
    // fail.
    bool splashTopmostDuringStartUp = false;
    QRegion splashMask;
    // Built by hand instead of through start(), because the fade settings and the observer must be
    // in place before the splash appears, which happens inside program_->start().
    std::unique_ptr<manager::ManagerProgram> program = std::make_unique<manager::ManagerProgram>(QStringList{}, &schedule_);
    shell::ShellContext& shellContext = program->wiring().context();
    shellContext.setOnShutdown({});
    shellContext.transparence().setCanFade(true);  // a desktop platform's fade, which the splash is seen by
    shellContext.transparence().setAlphaObserver([&](const QWidget& form, int alpha) {
        // The observer is told of a form and its alpha, so the name picks the splash and 252 picks
        // one step of the fade. The window flag has to be read here, while the start is still
        // under way.
        if (form.objectName() == u"FormPresentation" && alpha == 252 && form.isVisible()) {
            splashTopmostDuringStartUp = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            splashMask = form.mask();
            // QWidget::grab() is not const, while the observer receives a const reference.
            const_cast<QWidget&>(form).grab().save(artefact(QStringLiteral("splash")));
        }
    });
    // Moving the unique_ptr does not move the program, so shellContext stays valid. The fixture
    // must own the program before main() and context() are used below.
    program_ = std::move(program);
    ASSERT_EQ(program_->start(), Outcome::Running);
    EXPECT_TRUE(splashTopmostDuringStartUp);
    // The corner lies outside the mask and (247, 247) inside it, so the splash is not a plain
    // rectangle. An empty mask would pass the first check but fail the second.
    EXPECT_FALSE(splashMask.contains(QPoint(0, 0)));
    EXPECT_TRUE(splashMask.contains(QPoint(247, 247)));

    EXPECT_TRUE(main().isVisible());
    EXPECT_DOUBLE_EQ(main().windowOpacity(), 1.0);
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Zelvark Manager Licensed software ver.0.1.0"));
    shell::FormPresentation* splash = context().loadedSplash();
    ASSERT_NE(splash, nullptr);
    // The splash may outlive start(), so the event loop has to run until it is both unloaded and
    // hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash->isLoaded() && !splash->isVisible(); }, e2etest::kGenerousMs));

    // The box does not block: start() has already returned while it is still up, and the test
    // closes it itself.
    shell::MsgBox& box = context().services().msgBox();
    EXPECT_TRUE(box.isVisible());
    saveGrab(main(), QStringLiteral("main-first-run"));
    closeFirstRunBox();
    EXPECT_FALSE(box.isVisible());

    clickOnBar("ID_Log");
    QListWidget* lines = context().log().logWindow().findChild<QListWidget*>();
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(context().log().logWindow().isVisible());
    const QStringList texts = logLines();
    saveGrab(context().log().logWindow(), QStringLiteral("log-window"));
    const auto hasLine = [&](const QString& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString& line) { return line.contains(text); });
    };
    // The lines are searched by substring in the copy taken above. The last text has two spaces
    // before "0 open", and its count matches the two simulated instruments, neither of them
    // opened.
    for (const char* expected : {"Belmarik S.p.A.", "Zelvark Manager", "Version 0.1.0", "2 devices plug-in,  0 open."})
        EXPECT_TRUE(hasLine(QString::fromLatin1(expected))) << expected << "\n" << texts.join(u'\n').toStdString();
    // Serial and "ZELVARK" must stand in the same line. Finding them in two different lines does
    // not count as listed.
    for (const char* serial : {"QM3/1001", "QMA/1002"}) {
        const bool listed = std::any_of(texts.begin(), texts.end(), [&](const QString& line) {
            return line.contains(QString::fromLatin1(serial)) && line.contains(QStringLiteral("ZELVARK"));
        });
        EXPECT_TRUE(listed) << serial;
    }
}

TEST_F(ProgramEndToEndTest, FullScreenHidesTheToolbarOneDelayLaterAndBringsItBack)
{
    ASSERT_EQ(start(), Outcome::Running);
    closeFirstRunBox();
    main().resize(900, 600);
    // The device list hidden, so that the area shows its background.
    clickOnBar("ID_Link");
    // Lets the area repaint without the device list before the reference image is taken.
    QTest::qWait(50);
    QToolBar& bar = main().toolBarTop();
    // The bar's geometry is in main window coordinates, as are the grabs, so this one point can be
    // compared before, during and after full screen. It has to be read while the bar is still laid
    // out.
    const QPoint centre = bar.geometry().center();
    const QImage before = main().grab().toImage();
    const QColor barColour = before.pixelColor(centre);
    clickOnBar("ID_FullScreen");
    // The bar must still be there right after the click. Hiding it at once would fail here, and
    // the wait below then covers the delay.
    EXPECT_TRUE(bar.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.isVisible(); }, e2etest::kGenerousMs));
    QTest::qWait(20);
    const QImage full = main().grab().toImage();
    full.save(artefact(QStringLiteral("full-screen")));
    const QColor areaColour = main().mdiArea().background().color();
    const QColor shown = full.pixelColor(centre);
    // With the bar gone, the same point must show the area's background, within 2 per colour
    // channel. The check against barColour makes sure that something really changed.
    EXPECT_NEAR(shown.red(), areaColour.red(), 2);
    EXPECT_NEAR(shown.green(), areaColour.green(), 2);
    EXPECT_NEAR(shown.blue(), areaColour.blue(), 2);
    EXPECT_NE(shown, barColour);
    // Triggered through the action, since the bar is hidden and offers no button to click.
    action("ID_FullScreen").trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }, e2etest::kGenerousMs));
    QTest::qWait(20);
    EXPECT_EQ(main().grab().toImage().pixelColor(centre), barColour);
}

TEST_F(ProgramEndToEndTest, DroppedFileOfAnotherKindIsNamedInAMessageBox)
{
    ASSERT_EQ(start(), Outcome::Running);
    closeFirstRunBox();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/b.TRC"))});
    QDragEnterEvent enter(QPoint(40, 80), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main(), &enter);
    // In a real drag Qt delivers a drop to a widget that has accepted the enter event. sendEvent()
    // skips that rule, so the test checks the acceptance itself.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(40, 80), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main(), &drop);
    shell::MsgBox& box = context().services().msgBox();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(msgBoxLabel(box)->text(), QStringLiteral("\"b.TRC\"\r\n\r\nis not TRC files."));
    QPushButton* ok = buttonCaptioned(box, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    int visibleButtons = 0;
    // findChildren() also returns hidden buttons, so the visible ones are counted: the box must
    // offer OK and nothing else.
    for (QPushButton* button : box.findChildren<QPushButton*>())
        visibleButtons += button->isVisible() ? 1 : 0;
    EXPECT_EQ(visibleButtons, 1);
    saveGrab(box, QStringLiteral("not-trc-box"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(ProgramEndToEndTest, LinkFromFileAndExportThroughTheFileDialog)
{
    QTemporaryDir files;
    const QString trace = files.path() + QStringLiteral("/linked.trc");
    ASSERT_TRUE(zvtest::TraceFileBuilder().serial("QMZ/4321").write(trace));
    const QString zvk = files.path() + QStringLiteral("/alarms.zvk");
    zvtest::ZvkFileBuilder alarms;
    // The serial is padded with spaces to 16 characters. The time reads year, month, day of week,
    // day, hour, minute: Thursday (4), 31 January 2013, 23:30.
    alarms.serial("QM3/1001        ").siteAndAlias("SITE 1", "ZELVARK 1").startTime({2013, 1, 4, 31, 23, 30, 0, 0});
    // Must agree with the records written below, whose last minute is 6.
    alarms.moduleBlock().lastMinuteKey = 6;
    alarms.moduleBlock().lastKey = 60;
    alarms.minuteRecord(5, {1, 0, 0}).minuteRecord(6, {2, 1, 0});
    alarms.write(zvk.toStdString());

    ASSERT_EQ(start(), Outcome::Running);
    closeFirstRunBox();
    // Arranged before the trigger, because the dialog runs inside trigger(). The panels below are
    // checked without a wait, so the link must be complete when it returns.
    typeIntoFileDialogWhenShown(trace);
    action("ID_LinkFromFile").trigger();
    EXPECT_EQ(main().statusBarInfo().panel2(), QStringLiteral("QMZ/4321"));
    EXPECT_EQ(main().statusBarInfo().panel1(), QStringLiteral("Link ON from file."));
    saveGrab(main(), QStringLiteral("link-from-file"));

    typeIntoFileDialogWhenShown(zvk);
    action("ID_ExportFile").trigger();
    // The export may finish after trigger() has returned, hence the wait. The output keeps the
    // whole input name and adds to it: alarms.zvk.txt.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(zvk + QStringLiteral(".txt")); }, e2etest::kGenerousMs));
}

// The alarm file of a live recording holds the alarms as the detection saw them, not the minute
// counts the bridge's export reads: the export fails, and the operator reads why, and where the
// recording's alarms are, in the box and the log.
TEST_F(ProgramEndToEndTest, ExportOfALiveRecordingsAlarmFileSaysWhyNotAndWhereItsAlarmsAre)
{
    QTemporaryDir files;
    // Both files share the folder and the time stamp. The test never passes the second path to the
    // program, yet the message must name it, so the program has to derive it from the first.
    const QString zvk = files.path() + QStringLiteral("/Alarms 31-01-2013 23.30.00.zvk");
    const QString alm = files.path() + QStringLiteral("/Events 31-01-2013 23.30.00.alm");
    zvtest::ZvkFileBuilder alarms;
    alarms.serial("QM3/1001        ").siteAndAlias("SITE 1", "ZELVARK 1").startTime({2013, 1, 4, 31, 23, 30, 0, 0});
    // Alarm events instead of minute records are what make this a live recording's file. The first
    // event's 90.0 fits the text line below: 23:30:00 plus 90 s is 23:31:30.
    alarms.alarmEvent({-1, 1, 1, 90.0, 1.0, 1.0, 5000.0}).alarmEvent({-1, 1, 1, 180.0, 1.0, 2.0, 5000.0});
    alarms.write(zvk.toStdString());
    QFile texts(alm);
    ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
    texts.write("31/01/2013 23:31:30 - QM3/1001 - SITE 1 - ZELVARK 1\r\n");
    texts.close();

    ASSERT_EQ(start(), Outcome::Running);
    closeFirstRunBox();
    typeIntoFileDialogWhenShown(zvk);
    action("ID_ExportFile").trigger();

    shell::MsgBox& box = context().services().msgBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isVisible(); }, e2etest::kGenerousMs));
    const QString text = msgBoxLabel(box)->text();
    EXPECT_EQ(text, QStringLiteral("Alarm file not exported:\r\n\"") + zvk +
            QStringLiteral("\"\r\nIt holds only the alarms seen live, not the minute counts the export reads.\r\n\r\n"
                           "The recording's alarms are listed in its alarm text file:\r\n\"") + alm + u'"');
    EXPECT_FALSE(QFile::exists(zvk + QStringLiteral(".txt")));
    // simplified() turns the line breaks of the box text into single spaces, the form in which the
    // log must hold it. Exactly one match means the failure is logged once.
    EXPECT_EQ(logLines().filter(text.simplified()).size(), 1) << logLines().join(u'\n').toStdString();
    saveGrab(box, QStringLiteral("alarm-export-failed-box"));
}

TEST_F(ProgramEndToEndTest, AboutShowsTheSplashModalUntilAKey)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    bool shownModal = false;
    // Set up before the trigger, because the modal splash keeps trigger() from returning until it
    // is closed. The finder yields null until the splash is visible. /nopresentation keeps the
    // start-up splash out of the way.
    whenShown<shell::FormPresentation>(
        [this]() -> shell::FormPresentation* {
            shell::FormPresentation* splash = context().loadedSplash();
            return splash && splash->isVisible() ? splash : nullptr;
        },
        [&](shell::FormPresentation& splash) {
            shownModal = QApplication::activeModalWidget() == &splash;
            saveGrab(splash, QStringLiteral("about"));
            QTest::keyClick(&splash, Qt::Key_Escape);
        });
    action("ID_About").trigger();
    // Also fails if the splash never appeared, since the flag is set in the callback alone.
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(context().splash().isVisible());
}

TEST_F(ProgramEndToEndTest, SchedulerStepsOfTheBridgeReachTheSchedulePort)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so the call below reaches
    // the very bridge instance the program uses. The dlclose() at the end gives back this extra
    // reference.
    void* bridge = dlopen(ZV_BRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(bridge, nullptr);
    // decltype takes the signature from the header without needing the symbol at link time.
    const auto setScheduleFn = reinterpret_cast<decltype(&::setSchedule)>(dlsym(bridge, "setSchedule"));
    ASSERT_NE(setScheduleFn, nullptr);
    const auto entryIn = [](int seconds) {
        shared::ScheduleEntry entry{};
        entry.index = shared::ScheduleEntry::kUnregistered;
        entry.flags = shared::ScheduleFlags::kByTime;
        std::memcpy(entry.serial.data(), "QM3/1001        ", 16);
        const QDateTime at = QDateTime::currentDateTime().addSecs(seconds);
        // Qt counts Monday as 1 to Sunday as 7, while SystemTime has Sunday as 0: 7 % 7 = 0, and
        // the other days keep their number.
        entry.start = shared::SystemTime{static_cast<std::uint16_t>(at.date().year()),
            static_cast<std::uint16_t>(at.date().month()), static_cast<std::uint16_t>(at.date().dayOfWeek() % 7),
            static_cast<std::uint16_t>(at.date().day()), static_cast<std::uint16_t>(at.time().hour()),
            static_cast<std::uint16_t>(at.time().minute()), static_cast<std::uint16_t>(at.time().second()), 0};
        entry.duration = 60;
        return entry;
    };
    shared::ScheduleEntry soon = entryIn(60);
    setScheduleFn(&soon);
    // The steps are looked for after the event queue has run, so that a queued step reaches the
    // port first.
    QCoreApplication::processEvents();
    ASSERT_FALSE(schedule_.steps.empty());
    // The index is read after the call, so one assigned by the bridge in place of kUnregistered is
    // the one compared.
    EXPECT_EQ(schedule_.steps.front(), (std::pair<std::int64_t, std::int64_t>{3, soon.index}));
    // Cleared so that front() below belongs to the second entry.
    schedule_.steps.clear();
    // Started 30 s ago with a duration of 60, so its span is not over yet. Even so, the first step
    // must be 5 with -1 and not 3 with an index.
    shared::ScheduleEntry passed = entryIn(-30);
    setScheduleFn(&passed);
    QCoreApplication::processEvents();
    ASSERT_FALSE(schedule_.steps.empty());
    EXPECT_EQ(schedule_.steps.front(), (std::pair<std::int64_t, std::int64_t>{5, -1}));
    dlclose(bridge);
}

TEST_F(ProgramEndToEndTest, ExitSavesStateAndGeometryAndTheNextStartComesBackThere)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    main().move(40, 30);
    main().resize(750, 610);
    QCoreApplication::processEvents();
    std::vector<int> fadeOut;
    context().transparence().setCanFade(true);  // a desktop platform's fade
    context().transparence().setAlphaObserver([&](const QWidget& form, int alpha) {
        // Steps of other forms are left out, as they would spoil the first and last values checked
        // below.
        if (&form == &main())
            fadeOut.push_back(alpha);
    });
    // Copied now, because the window is gone after the reset below. The size is taken without the
    // frame, the corner with it, as the settings store them.
    const QRect placed = main().geometry();
    const QPoint corner = main().frameGeometry().topLeft();
    QMenu* file = main().findChild<QMenu*>(QStringLiteral("ID_File"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->actions().contains(&action("ID_Exit")));
    action("ID_Exit").trigger();
    EXPECT_FALSE(main().isVisible());
    ASSERT_FALSE(fadeOut.empty());
    EXPECT_EQ(fadeOut.front(), 255);
    EXPECT_EQ(fadeOut.back(), 0);
    // Read while the program object still exists, so the saving must be part of the exit and not
    // of the destruction.
    const QString settingsPath = context().settingsStore().settingsFilePath();
    QFile settingsFile(settingsPath);
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const std::optional<shell::IniSettings> saved = shell::decodeIniSettings(settingsFile.readAll());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->applicationState, 6);
    const shell::FormGeometry place = saved->mainWindow;
    // Stored in twips, 15 to a pixel: a width of 750 becomes 11250, and a left edge of 40 becomes
    // 600.
    EXPECT_EQ(static_cast<int>(place.width), placed.width() * 15);
    EXPECT_EQ(static_cast<int>(place.height), placed.height() * 15);
    EXPECT_EQ(static_cast<int>(place.left), corner.x() * 15);
    EXPECT_EQ(static_cast<int>(place.top), corner.y() * 15);

    // Destroys the first program before the second starts, so the place can come back through the
    // saved settings alone.
    program_.reset();
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    // The settings now exist, so the first-run box must stay away and there is none to close.
    EXPECT_FALSE(context().services().msgBox().isVisible());
    EXPECT_EQ(main().geometry().size(), placed.size());
    EXPECT_EQ(main().frameGeometry().topLeft(), corner);
}

TEST_F(ProgramEndToEndTest, MissingDriverLibraryOkGoesOnWithoutTheDeviceList)
{
    // Must be set before start(), which looks for the driver library.
    qputenv("ZELVARK_D2XX", QByteArray("/nonexistent/libftd2xx.so"));
    // This box comes up inside start() and waits for an answer, so the click is arranged
    // beforehand. It is a plain QMessageBox, found among the top-level windows and not through the
    // context.
    whenShown<QMessageBox>([] { return visibleTopLevel<QMessageBox>(); }, [](QMessageBox& box) {
        EXPECT_TRUE(box.text().startsWith(QStringLiteral("Driver not found.")));
        box.grab().save(artefact(QStringLiteral("driver-box")));
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    EXPECT_TRUE(main().isVisible());
    // Without the driver there is no device list to show, so its action is disabled while the
    // program goes on.
    EXPECT_FALSE(action("ID_Link").isEnabled());
}

TEST_F(ProgramEndToEndTest, MissingDriverLibraryCancelEndsWithoutAMainWindow)
{
    qputenv("ZELVARK_D2XX", QByteArray("/nonexistent/libftd2xx.so"));
    whenShown<QMessageBox>([] { return visibleTopLevel<QMessageBox>(); },
        [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton); });
    EXPECT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Ended);
    // The program object outlives the ended start, so its context can still be asked.
    // loadedMainWindow() gives null when no main window was made.
    EXPECT_EQ(context().loadedMainWindow(), nullptr);
}
