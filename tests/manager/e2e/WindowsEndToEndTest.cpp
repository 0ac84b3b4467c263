// Device windows opened, closed and reopened in the program started as main starts it,
// offscreen, on the real bridge and the simulated instruments A and B.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/shell/settings/DeviceConfigCodec.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/ModuleTest.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/WindowManager.h"
#include "manager/shell/mainwindow/MainTools.h"
#include "shared/DevicesInfoLink.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/support/Simulator.h"

#include <QDropEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>

#include <csignal>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;

// Node number passed to the simulator's wireEvents when the kill test looks up what last happened
// on instrument B's link.
constexpr int kNodeB = 1;
// Has no alpha byte, because shareOf masks the alpha off each pixel before it compares; a value
// such as 0xFFFFFFFF would match nothing.
constexpr std::uint32_t kWhite = 0xFFFFFFu;

using e2etest::describe;

// Fixture for tests that start the program, act on it as an operator would and then look at its
// windows, stored records, log and bridge. The helpers reach the running program through context()
// and main(), so they need a successful start() first. Some tests drop program_ and start again:
// indexes and references into the old program mean nothing after that, while the recordings in
// folder_ stay for the next start.
class WindowsEndToEndTest : public ProgramFixture {
protected:
    // Each recording carries the same serial, so the tests tell them apart by file name, which is
    // also the window title and the key of the stored record. The check is an EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    QString recording(const QString& name)
    {
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(zvtest::TraceFileBuilder().serial("QMZ/4321").write(path)) << path.toStdString();
        return path;
    }
    // The index is a slot among the device windows, not an order of opening: a slot freed by
    // closing is taken again by a later recording.
    shell::DeviceWindowPort& window(int index) { return *context().plotterWindows().at(static_cast<std::size_t>(index)); }
    QMdiSubWindow& sub(int index) { return window(index).subWindow(); }
    // Sends a drag enter and then the drop, as a real drag would; a widget that refuses the enter
    // gets no drop, hence the assertion between the two. sendEvent returns after the event is
    // handled, so the mime data can live on the stack. A failed ASSERT leaves this helper alone,
    // and the calling test runs on to its own checks.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(40, 80), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(40, 80), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main(), &dropped);
    }
    // The operator's click on the close box in the window's title bar.
    static void clickCloseBox(QMdiSubWindow& window)
    {
        // The close box is not a widget of its own, so its place has to be asked of the style. The
        // option describes the title bar as the window would draw it: its flags, its state, and a
        // strip as wide as the window and as high as the style's title bar.
        QStyleOptionTitleBar bar;
        bar.initFrom(&window);
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = window.windowFlags();
        bar.titleBarState = static_cast<int>(window.windowState());
        bar.rect = QRect(0, 0, window.width(), window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window));
        const QRect box = window.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, &window);
        // A style that draws no close box gives an invalid rectangle; the click would then land
        // somewhere else and the test would fail far from the cause.
        ASSERT_TRUE(box.isValid());
        // The title bar acts on the button the pointer hovers.
        QMouseEvent move(QEvent::MouseMove, box.center(), window.mapToGlobal(box.center()), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, box.center());
    }
    // Reads the record from disk, so a test sees what was written and not what the window holds in
    // memory. The key is a recording's file name, or deviceKey of a serial for an instrument.
    shell::DeviceConfig storedConfig(const QString& key)
    {
        shell::DeviceConfig config;
        context().deviceConfigs().readDeviceConfig(config, context().deviceConfigs().configFilePath(key));
        return config;
    }
    // Compares the end of the line, so whatever the log puts before the text does not matter.
    bool logged(const QString& text)
    {
        const QStringList& lines = context().log().lines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(text); });
    }
    // Returns a copy taken at the moment of the call. It does not follow the bridge, so a test has
    // to call this again after it closes a window.
    shared::DevicesInfoLink bridgeRecord()
    {
        shared::DevicesInfoLink copy{};
        context().bridge().getDevicesInfoLink(copy);
        return copy;
    }
    // Counts windows whose binding is complete. One still binding, or closed with its engine not
    // yet done, is left out.
    int boundWindows()
    {
        int bound = 0;
        for (const auto& device : context().plotterWindows())
            bound += device->members().binding == shell::BindingState::Bound ? 1 : 0;
        return bound;
    }
    QString boxText() { return msgBoxLabel(context().services().msgBox())->text(); }

    // Removed with the fixture, thus after the last start of a test, so that recordings can be
    // reopened by a second or third run.
    QTemporaryDir folder_;
};

// The share of the area's pixels that have the colour.
double shareOf(const QImage& picture, const QRect& area, std::uint32_t rgb)
{
    int matching = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so both loops
    // include them: top 5 and height 3 give rows 5, 6 and 7.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            matching += (picture.pixel(x, y) & 0xFFFFFFu) == rgb ? 1 : 0;
    }
    // An empty area gives 0.0 and no division by zero. For a 30 by 30 area with 45 matching pixels
    // the share is 45 / 900 = 0.05.
    return area.isEmpty() ? 0.0 : double(matching) / (area.width() * area.height());
}

}  // namespace

// Follows one recording from the command line through closing to reopening from the recent files,
// with a second one dropped in between. The order matters: the drop puts rec2 at the head of the
// recent files, which makes rec1 the second entry used at the end.
TEST_F(WindowsEndToEndTest, RecordingsOpenFromTheCommandLineADropAndTheRecentFilesAndCloseByTheirCloseBox)
{
    const QString rec1 = recording(QStringLiteral("rec1.trc"));
    const QString rec2 = recording(QStringLiteral("rec2.trc"));
    ASSERT_EQ(start({QStringLiteral("/nopresentation"), QStringLiteral("file=") + rec1}), Outcome::Running);
    closeFirstRunBox();
    // The device list hidden: it stands in front after the listing.
    clickOnBar("ID_Link");

    ASSERT_TRUE(sub(0).isVisible());
    EXPECT_EQ(sub(0).windowTitle(), QStringLiteral("rec1.trc"));
    // A fixed place leaves part of the main area uncovered for the comparison below; the events
    // are processed so that the new layout is painted before the grab.
    sub(0).setGeometry(10, 10, 640, 440);
    QCoreApplication::processEvents();
    EXPECT_EQ(boundWindows(), 1);
    const QImage picture = main().grab().toImage();
    picture.save(artefact(QStringLiteral("window-rec1")));
    auto* plotter = sub(0).findChild<QWidget*>(QStringLiteral("PlotterTraces"));
    ASSERT_NE(plotter, nullptr);
    // The picture is of the whole main window, so each rectangle is mapped to its coordinates
    // before pixels are counted.
    const QRect plotArea(plotter->mapTo(&main(), QPoint(0, 0)), plotter->size());
    EXPECT_GE(shareOf(picture, plotArea, kWhite), 0.9);
    QMdiArea& area = main().mdiArea();
    const QRect areaOnMain(area.mapTo(&main(), QPoint(0, 0)), area.size());
    // A patch of 30 by 30 pixels in the lower right corner. It starts 40 before the last column
    // and ends 11 before it, which leaves 10 columns to the edge; the rows are placed alike.
    const QRect beside(areaOnMain.right() - 40, areaOnMain.bottom() - 40, 30, 30);
    // The subwindow's geometry is relative to the area, so it is shifted by the area's corner
    // first. If the window covered the patch, the colour found there would say nothing about the
    // background.
    ASSERT_FALSE(beside.intersects(sub(0).geometry().translated(areaOnMain.topLeft())));
    EXPECT_LT(shareOf(picture, beside, kWhite), 0.1);
    shell::Tool& win01 = main().tool(QStringLiteral("ID_Win01"));
    EXPECT_TRUE(win01.isVisible());
    EXPECT_EQ(win01.action().text(), QStringLiteral("rec1.trc"));
    EXPECT_EQ(context().settings().recentFiles.value(0), rec1);
    EXPECT_TRUE(logged(QStringLiteral("Open: ") + rec1));

    drop({rec2});
    ASSERT_TRUE(sub(1).isVisible());
    EXPECT_EQ(sub(1).windowTitle(), QStringLiteral("rec2.trc"));
    EXPECT_EQ(context().settings().recentFiles.value(0), rec2);

    // Taken before the close, as it is compared with the stored record and later with the reopened
    // window.
    const QRect placed = sub(0).geometry();
    clickCloseBox(sub(0));
    EXPECT_FALSE(sub(0).isVisible());
    EXPECT_FALSE(win01.isVisible());
    EXPECT_EQ(window(0).members().indexPlot, -1);
    const shell::DeviceConfig stored = storedConfig(QStringLiteral("rec1.trc"));
    // The unary plus makes a temporary integer of the field, so that EXPECT_EQ, which takes its
    // arguments by reference, does not bind to the record's own member.
    EXPECT_EQ(+stored.block1.open, 0);
    // The record holds 15 units for each pixel, so a width of 640 pixels is stored as 9600.
    EXPECT_EQ(+stored.block2.top, placed.top() * 15);
    EXPECT_EQ(+stored.block2.left, placed.left() * 15);
    EXPECT_EQ(+stored.block2.width, placed.width() * 15);
    EXPECT_EQ(+stored.block2.height, placed.height() * 15);
    // The key is the bare file name, so the folder is stored separately, with its closing slash.
    EXPECT_EQ(stored.reservedText, folder_.path() + u'/');

    // The window is free again once its engine has closed the recording.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window(0).members().binding == shell::BindingState::Free; }, e2etest::kGenerousMs));
    // Second entry of the recent files, which is rec1 since rec2 was opened after it. The wait
    // above is needed for it to come back in slot 0: a slot not yet free could not be taken.
    action("ID_File2").trigger();
    ASSERT_TRUE(sub(0).isVisible());
    EXPECT_EQ(sub(0).windowTitle(), QStringLiteral("rec1.trc"));
    EXPECT_EQ(sub(0).geometry(), placed);
    saveGrab(main(), QStringLiteral("window-rec1-again"));
}

// A recording named relative to the folder the program is started from opens as by its full path.
TEST_F(WindowsEndToEndTest, ARecordingNamedRelativeToTheCurrentFolderOpens)
{
    recording(QStringLiteral("cut.trc"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    // The current folder belongs to the whole process, so it is put back even when an ASSERT
    // leaves the test early. The guard also runs before the fixture removes folder_, so the
    // process never stands in a deleted folder.
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    // Asked of the current folder and not built from folder_, because the two can be spelled
    // differently where the temporary folder is reached through a symbolic link.
    const QString path = QDir::current().filePath(QStringLiteral("cut.trc"));
    ASSERT_EQ(start({QStringLiteral("/nopresentation"), QStringLiteral("file=cut.trc")}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(sub(0).isVisible()) << logLines().join(u'\n').toStdString();
    EXPECT_EQ(sub(0).windowTitle(), QStringLiteral("cut.trc"));
    EXPECT_EQ(boundWindows(), 1);
    EXPECT_TRUE(logged(QStringLiteral("Open: ") + path));
    EXPECT_EQ(context().settings().recentFiles.value(0), path);
}

// Goes through four runs. The first, in this process, gets the first-run box out of the way and
// stores a record for instrument B marked open; the second is a separate process that opens rec2
// and is killed. The third must reopen both and then exits normally, after which the fourth must
// find nothing to reopen.
TEST_F(WindowsEndToEndTest, WindowsLeftOpenByAKilledRunAreReopenedAndANormalExitLeavesNoneToReopen)
{
    const QString rec2 = recording(QStringLiteral("rec2.trc"));
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    action("ID_Exit").trigger();
    shell::DeviceConfigStore& store = context().deviceConfigs();
    const QString rec2Config = store.configFilePath(QStringLiteral("rec2.trc"));
    // Stands for an instrument window that was open when its run ended: -1 is the set value of
    // these marks, 0 the cleared one.
    shell::DeviceConfig instrument;
    store.setDeviceConfigDefaults(instrument);
    instrument.key = shell::DeviceConfigStore::deviceKey(kSerialB);
    instrument.serial = kSerialB;
    instrument.block1.inUse = -1;
    instrument.block1.open = -1;
    ASSERT_TRUE(store.saveDeviceConfig(instrument));
    // The program in this process has to be gone before the separate one starts, since both work
    // on the same stored records.
    program_.reset();

    QProcess run;
    // A process of its own, because SIGKILL sent to a program running inside the test would end
    // the test as well.
    run.start(QStringLiteral(ZV_MANAGER_EXECUTABLE), {QStringLiteral("/nopresentation"), QStringLiteral("file=") + rec2});
    ASSERT_TRUE(run.waitForStarted());
    // Reads and decodes the file directly, as there is no program in this process whose store
    // could be asked. It wants a valid record as well as the open mark, because the other process
    // may not have written the file yet.
    const auto storedOpen = [&] {
        QFile file(rec2Config);
        shell::DeviceConfig config;
        if (file.open(QIODevice::ReadOnly))
            shell::decodeDeviceConfig(file.readAll(), config);
        return config.isValid() && config.block1.open == -1;
    };
    // Killed any earlier, the run might leave no record marked open, and the next start would have
    // nothing to reopen.
    ASSERT_TRUE(QTest::qWaitFor(storedOpen, e2etest::kGenerousMs));
    ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    ASSERT_TRUE(run.waitForFinished());

    const zvtest::Simulator sim(qEnvironmentVariable("ZELVARK_D2XX").toStdString());
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    EXPECT_FALSE(context().services().msgBox().isVisible());
    EXPECT_EQ(visibleTopLevel<QMessageBox>(), nullptr);
    // One window for rec2, left by the killed run, and one for instrument B, from the record
    // stored by hand.
    EXPECT_EQ(boundWindows(), 2);
    // Reopened under the device list's key: all 16 characters of the serial.
    const int windowB = program_->wiring().windows().findWindowBySerial(kSerialB.leftJustified(16));
    ASSERT_GE(windowB, 0);
    EXPECT_TRUE(sub(windowB).isVisible());
    // The wire may show several opens and closes, and the last one tells how the link stands. With
    // neither of them the string stays empty and the check fails.
    std::string lastLinkEvent;
    for (const std::string& event : sim.wireEvents(kNodeB)) {
        if (event == "open" || event == "close")
            lastLinkEvent = event;
    }
    EXPECT_EQ(lastLinkEvent, "open");
    // Position in the bridge's device list, which is a different index from the window slot
    // windowB.
    const int entryB = program_->wiring().windows().findDeviceLinkIndex(kSerialB);
    ASSERT_GE(entryB, 0);
    shared::DevicesInfoLink copy = bridgeRecord();
    EXPECT_NE(copy.flags[static_cast<std::size_t>(entryB)] & shared::DevicesInfoLink::kFlagOpen, 0u);
    // One, although two windows are bound: the window of a recording holds no open device on the
    // bridge.
    EXPECT_EQ(+copy.openCount, 1u);
    saveGrab(main(), QStringLiteral("windows-reopened"));

    clickCloseBox(sub(windowB));
    copy = bridgeRecord();
    EXPECT_EQ(copy.flags[static_cast<std::size_t>(entryB)] & shared::DevicesInfoLink::kFlagOpen, 0u);
    EXPECT_EQ(+copy.openCount, 0u);

    action("ID_Exit").trigger();
    EXPECT_FALSE(main().isVisible());
    // B was closed by its box and rec2 is still open at the exit, so both ways of closing must
    // clear the mark.
    for (const QString& key : {QStringLiteral("rec2.trc"), shell::DeviceConfigStore::deviceKey(kSerialB)})
        EXPECT_EQ(+storedConfig(key).block1.open, 0) << key.toStdString();
    program_.reset();

    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    EXPECT_EQ(boundWindows(), 0);
    EXPECT_EQ(context().globals().openWindowCount, 0);
}

// A recording opened again from the recent files while its window stands gets a second window;
// closing either leaves its record open for the other, which a killed run's next start reopens.
TEST_F(WindowsEndToEndTest, ARecordingOpenInTwoWindowsIsReopenedAfterAKillWhenOneOfThemClosed)
{
    const QString rec1 = recording(QStringLiteral("rec1.trc"));
    ASSERT_EQ(start({QStringLiteral("/nopresentation"), QStringLiteral("file=") + rec1}), Outcome::Running);
    closeFirstRunBox();
    ASSERT_TRUE(sub(0).isVisible());
    action("ID_File1").trigger();
    ASSERT_TRUE(sub(1).isVisible());
    ASSERT_EQ(sub(1).windowTitle(), QStringLiteral("rec1.trc"));
    // Differs from the first window's place, so that the check at the end can tell whose geometry
    // was stored.
    sub(1).setGeometry(30, 40, 600, 400);

    clickCloseBox(sub(0));
    ASSERT_FALSE(sub(0).isVisible());
    ASSERT_TRUE(sub(1).isVisible());
    EXPECT_EQ(+storedConfig(QStringLiteral("rec1.trc")).block1.open, -1);
    // What a kill -9 leaves: the record as it stands now; the shutdown's writing is undone.
    QFile record(context().deviceConfigs().configFilePath(QStringLiteral("rec1.trc")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray leftByTheKill = record.readAll();
    record.close();
    ASSERT_TRUE(closeProgram());
    program_.reset();
    // Written after the program is gone, so that nothing of its shutdown can overwrite the
    // restored bytes.
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(leftByTheKill);
    record.close();

    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    EXPECT_EQ(boundWindows(), 1);
    ASSERT_TRUE(sub(0).isVisible());
    EXPECT_EQ(sub(0).windowTitle(), QStringLiteral("rec1.trc"));
    // These bytes were read before the shutdown, so the second window's place must already have
    // been in the record when the first one closed.
    EXPECT_EQ(sub(0).geometry(), QRect(30, 40, 600, 400));
}

// Fills all twelve windows with one drop and then tries one more, which must be refused with a
// message and leave the counts and the head of the recent files as they were.
TEST_F(WindowsEndToEndTest, AThirteenthRecordingFindsNoWindow)
{
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(recording(QStringLiteral("r%1.trc").arg(i)));
    const QString thirteenth = recording(QStringLiteral("r13.trc"));
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    drop(twelve);
    ASSERT_EQ(boundWindows(), 12);
    // Closes any message left by the first drop, so that a visible box afterwards can come only
    // from the thirteenth recording.
    context().services().msgBox().closeMsg();

    drop({thirteenth});
    EXPECT_TRUE(context().services().msgBox().isVisible());
    EXPECT_EQ(boxText(), QStringLiteral("Total window: 12"));
    EXPECT_EQ(boundWindows(), 12);
    EXPECT_EQ(context().globals().openWindowCount, 12);
    EXPECT_NE(context().settings().recentFiles.value(0), thirteenth);
    saveGrab(main(), QStringLiteral("thirteenth-window"));
}

TEST_F(WindowsEndToEndTest, TheBridgesClockNotificationEnablesTheClockToolAgain)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    shell::WindowManager& windows = program_->wiring().windows();
    ASSERT_EQ(windows.openWindow(kSerialB, false, true), 0);
    const int index = windows.findWindowBySerial(kSerialB);
    ASSERT_GE(index, 0);
    // Switched off by hand first, so that finding it enabled later proves that the notification
    // arrived. It comes through the event loop, hence the wait.
    window(index).setToolEnabled(QStringLiteral("ID_SetClock"), false);

    context().bridge().setLocalTimeAll();

    EXPECT_TRUE(QTest::qWaitFor([&] { return window(index).isToolEnabled(QStringLiteral("ID_SetClock")); }, e2etest::kGenerousMs));
}

// The test bench shows before the frame has its size: it first shows wholly inside what the main
// area shows, and so it does when it is opened again in a smaller frame.
TEST_F(WindowsEndToEndTest, TheTestBenchFirstShowsInsideTheMainArea)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    QMdiArea& area = main().mdiArea();
    // Kept outside the lambda so that a failure message can show the last geometry seen; it stays
    // empty if the bench never became visible.
    QRect seen;
    const auto benchInside = [&area, &seen] {
        for (QMdiSubWindow* child : area.subWindowList()) {
            if (child->windowTitle() == QStringLiteral("Control Test") && child->isVisible()) {
                seen = child->geometry();
                return QRect(QPoint(0, 0), area.viewport()->size()).contains(seen);
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(benchInside, e2etest::kGenerousMs)) << describe(seen) << " in " << describe(area.viewport()->rect());

    program_->wiring().testBench().form().subWindow().hide();
    main().resize(700, 500);
    // The resize reaches the viewport later, through events. Reopening before that would place and
    // check the bench against the old, larger area.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.viewport()->height() < 500; }, e2etest::kGenerousMs));
    action("ID_Test").trigger();
    EXPECT_TRUE(QTest::qWaitFor(benchInside, e2etest::kGenerousMs)) << describe(seen) << " in " << describe(area.viewport()->rect());
}
