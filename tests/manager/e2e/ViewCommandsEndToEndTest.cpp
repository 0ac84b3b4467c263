// The device window's view, channel, picture and folder commands in the program as main starts
// it, offscreen, on two simulated instruments whose windows the last run left open and on a
// recording given on the command line; every step is kept as a grab.

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/program/ManagerProgram.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/IniSettings.h"
#include "platform/OleColor.h"
#include "platform/paths/PathPart.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "tests/engine/link/TraceFileBuilder.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Outcome = shell::Startup::Outcome;

// SIM0001 idle with the high- and low-gain groups and alarm channels 0-2 watched; SIM0002
// acquiring three channels.
const char kInstruments[] = "nodes = 2\n"
                            "node.0.model = 192\n"
                            "node.0.serial = SIM0001\n"
                            "node.0.status.5 = 1\n"
                            "node.0.status.6 = 1\n"
                            "node.0.threshold = 1 1 2000 3 1 1\n"
                            "node.0.threshold = 1 2 2000 3 1 1\n"
                            "node.0.threshold = 1 3 2000 3 1 1\n"
                            "node.0.alarm_mask = 1 0x7\n"
                            "node.1.model = 192\n"
                            "node.1.serial = SIM0002\n"
                            "node.1.acquiring = 1\n"
                            "node.1.sine = 0 1 2000\n"
                            "node.1.sine = 1 1 2000\n"
                            "node.1.sine = 2 1 2000\n";

// Together these give the recording 128 * 12 = 1536 samples. Twelve seconds leave room to step
// forward by a five-second page and still be inside the recording.
constexpr int kRecordingRate = 128;
constexpr int kRecordingSeconds = 12;
// The colour of trace 0, the high-gain north channel.
constexpr std::int32_t kTrace0Colour = 0x4000;

// What the desktop would have been asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Found by its name at run time, so it has to stay a slot called open that takes one QUrl;
    // renaming it alone would still compile and leave the list empty.
    void open(const QUrl& url) { urls.append(url); }
};

class ViewCommandsEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kInstruments);
    }

    // From here on, a file: URL handed to QDesktopServices::openUrl is passed to opened_, and no
    // file manager starts on the machine running the test.
    void SetUp() override { QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened_, "open"); }
    void TearDown() override
    {
        // The handler is registered for the whole process and points at opened_, which dies with
        // the fixture, so it is withdrawn first.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        e2etest::ProgramFixture::TearDown();
    }

    // Both instrument windows reopened and the recording opened from the command line.
    void startWithBothWindowsAndTheRecording()
    {
        const QString recording = folder_.filePath(QStringLiteral("rec.trc"));
        ASSERT_TRUE(zvtest::TraceFileBuilder().samples(kRecordingRate * kRecordingSeconds, [](std::size_t, std::size_t) { return 0; }).write(recording));
        shell::DeviceConfigStore& store = prepare({QStringLiteral("/nopresentation"), QStringLiteral("file=") + recording});
        context().messages().setDefaultLanguage();
        // Stored before start(), because the program reopens windows from these entries as it
        // starts. With lefts of 300 and 9600 and a width of 12000, the first spans 300 to 12300
        // and overlaps the second by 2700.
        for (const auto& [serial, left] : {std::pair{"SIM0001", 300}, std::pair{"SIM0002", 9600}}) {
            // The init-capture makes a plain copy, as C++17 does not let a lambda capture a
            // structured binding by name.
            ASSERT_TRUE(e2etest::storeOpenConfig(store, QString::fromLatin1(serial), [left = left](shell::DeviceConfig& config) {
                config.block2.top = 600;
                config.block2.left = left;
                config.block2.height = 6000;
                config.block2.width = 12000;
            }));
        }
        ASSERT_EQ(program_->start(), Outcome::Running);
        closeFirstRunBox();
        main().resize(1600, 1000);
        context().settings().snapshotPath.folder = folder_.filePath(QStringLiteral("pictures")) + u'/';
    }

    devicewindow::FormPlotter* windowOf(const char* serial) { return e2etest::deviceWindowOf(main(), QString::fromLatin1(serial)); }

    static void keep(devicewindow::FormPlotter& form, const char* step)
    {
        e2etest::saveGrab(form.subWindow(), QStringLiteral("view-commands-") + QString::fromLatin1(step));
    }
    // Renders the trace widget afresh and looks only inside the trace rectangle, so the same
    // colour used beside it, for instance in a channel name, does not count.
    static bool traceAreaHolds(devicewindow::FormPlotter& form, QRgb colour)
    {
        const QImage grab = form.frame().PlotterTraces().grab().toImage();
        return e2etest::hasColour(grab.copy(form.plotter().traceRect()), colour);
    }

    QTemporaryDir folder_;
    OpenedUrls opened_;
};

// The steps share one run of the program and build on each other's state. ASSERT stops the test
// where a later step depends on the result; EXPECT lets the remaining steps and their grabs go on.
TEST_F(ViewCommandsEndToEndTest, ChannelsFullScreenPicturesThresholdsFoldersAndPagingAsAPersonUsesThem)
{
    startWithBothWindowsAndTheRecording();
    devicewindow::FormPlotter* live = nullptr;
    devicewindow::FormPlotter* idle = nullptr;
    devicewindow::FormPlotter* file = nullptr;
    // The three windows are looked up again on each poll. The recording's window only has to
    // exist, while the instruments' windows must also be visible before they are clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        live = windowOf("SIM0002");
        idle = windowOf("SIM0001");
        file = e2etest::fileWindowOf(main());
        return live && idle && file && live->subWindow().isVisible() && idle->subWindow().isVisible();
    }, e2etest::kGenerousMs));

    // A channel of the acquiring instrument hidden and shown again.
    const QRgb trace0 = platform::OleColor::toArgb(kTrace0Colour);
    // The colour has to be seen first: without that, the check that it disappears would pass on a
    // window that had not drawn anything yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return traceAreaHolds(*live, trace0); }, e2etest::kGenerousMs));
    keep(*live, "1-live");
    e2etest::clickTool(*live, "ID_North_Hi");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !traceAreaHolds(*live, trace0); }, e2etest::kGenerousMs));
    keep(*live, "2-north-hidden");
    e2etest::clickTool(*live, "ID_North_Hi");
    EXPECT_TRUE(QTest::qWaitFor([&] { return traceAreaHolds(*live, trace0); }, e2etest::kGenerousMs));
    keep(*live, "3-north-shown");

    // Full screen and back.
    const char* const bars[] = {"ToolBarTop", "ToolBarRight", "ToolBarLeft", "ToolBarBottom"};
    e2etest::clickTool(*live, "ID_FullScreen");
    QToolButton& normalSize = live->frame().CommandNormalSize();
    keep(*live, "4-full-screen");
    for (const char* bar : bars)
        EXPECT_FALSE(live->tools().toolBar(QString::fromLatin1(bar)).isVisible()) << bar;
    ASSERT_TRUE(normalSize.isVisible());
    // In the top right corner of the traces, away from the channel names along their left.
    QWidget& traces = live->frame().PictureWindowTraces();
    EXPECT_EQ(normalSize.mapTo(live, normalSize.rect().topRight()), traces.mapTo(live, traces.rect().topRight()));
    QTest::mouseClick(&normalSize, Qt::LeftButton);
    keep(*live, "5-normal-size");
    for (const char* bar : bars)
        EXPECT_TRUE(live->tools().toolBar(QString::fromLatin1(bar)).isVisible()) << bar;
    EXPECT_FALSE(normalSize.isVisible());

    // A picture of the window, in its site's folder: nothing has recorded, so the instrument
    // has no folder of its own yet.
    e2etest::clickTool(*live, "ID_Snapshot");
    keep(*live, "6-snapshot");
    const QString jpeg = live->getLastImage();
    const QString root = context().settings().snapshotPath.folder;
    ASSERT_FALSE(jpeg.isEmpty());
    EXPECT_TRUE(platform::isUnderRoot(root, jpeg));
    // One slash means exactly one folder between the root and the picture: site/picture.jpg
    // passes, site/SIM0002/picture.jpg has two and fails.
    EXPECT_EQ(QDir(root).relativeFilePath(jpeg).count(u'/'), 1) << jpeg.toStdString();
    EXPECT_EQ(QDir(root).relativeFilePath(QFileInfo(jpeg).absolutePath()), live->engine().site().trimmed());
    const QString bitmap = QFileInfo(jpeg).absolutePath() + QStringLiteral("/SIM0002lastImage.bmp");
    // A missing or unreadable image loads as a null QImage of size 0 x 0, so comparing sizes also
    // shows that both files were written. The size is the sub-window's, title bar and frame
    // included.
    EXPECT_EQ(QImage(jpeg).size(), live->subWindow().size());
    EXPECT_EQ(QImage(bitmap).size(), live->subWindow().size());

    // Dropping the high-gain group of the idle instrument stops watching its alarm channels,
    // saved to the instrument.
    zvtest::Simulator simulator(qgetenv("ZELVARK_D2XX").toStdString());
    // The tool toggles, so it must be enabled and already pressed; otherwise the click would add
    // the group instead of dropping it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return idle->state().withAlarms && idle->tools().tool(QStringLiteral("ID_High")).isEnabled()
            && idle->tools().tool(QStringLiteral("ID_High")).isPressed();
    }, e2etest::kGenerousMs));
    // Node 0 is SIM0001 in kInstruments, the idle instrument. Its log is emptied just before the
    // click, so a packet logged while the program started cannot satisfy the check below.
    simulator.clearWireLog(0);
    e2etest::clickTool(*idle, "ID_High");
    keep(*idle, "7-high-dropped");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return simulator.wireShows(0, "rx packet 0D 0A 03 00 00 00 14 00 00 0D 0A"); }, e2etest::kGenerousMs));

    // The explorer shows the instrument's data folder, or its device folder within.
    e2etest::clickTool(*idle, "ID_Explorer");
    // Qt calls a URL handler directly from openUrl, so the entry is looked for without a wait.
    // Asking for exactly one also rules out a second folder being opened.
    ASSERT_EQ(opened_.urls.size(), 1);
    const QString shown = opened_.urls[0].toLocalFile();
    const QString dataFolder = QFileInfo(idle->state().lastPath).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a missing
    // folder fails here, as does one reached through a link.
    EXPECT_EQ(shown, QFileInfo(shown).canonicalFilePath());
    EXPECT_TRUE(shown == dataFolder || QFileInfo(shown).absolutePath().startsWith(dataFolder)) << shown.toStdString();

    // The recording paged by five seconds and back.
    file->subWindow().resize(1300, 600);
    QComboBox* seconds = file->tools().tool(QStringLiteral("ID_Second")).combo();
    ASSERT_NE(seconds, nullptr);
    QTest::mouseClick(seconds, Qt::LeftButton);
    QAbstractItemView* list = seconds->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, e2etest::kGenerousMs));
    const int fiveSeconds = seconds->findText(QStringLiteral(" 5 sec."));
    ASSERT_GE(fiveSeconds, 0);
    // Walks up from the current row with one key press a row: from row 4 to row 2 it presses Up
    // twice. It never walks down, so the wanted entry must not lie below the current one.
    for (int entry = list->currentIndex().row(); entry > fiveSeconds; --entry)
        QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    shell::Tool& next = file->tools().tool(QStringLiteral("ID_Next"));
    shell::Tool& back = file->tools().tool(QStringLiteral("ID_Back"));
    shell::Tool& relative = file->tools().tool(QStringLiteral("ID_RelativeTime"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isEnabled(); }, e2etest::kGenerousMs));
    e2etest::clickTool(*file, "ID_Next");
    // The relative time is that of the page's start: 0 s plus one step of 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return relative.caption() == QStringLiteral("00:00:05.0"); }, e2etest::kGenerousMs))
        << relative.caption().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return back.isEnabled(); }, e2etest::kGenerousMs));
    keep(*file, "8-next-page");
    e2etest::clickTool(*file, "ID_Back");
    EXPECT_TRUE(QTest::qWaitFor([&] { return relative.caption() == QStringLiteral("00:00:00.0"); }, e2etest::kGenerousMs))
        << relative.caption().toStdString();
    EXPECT_FALSE(back.isEnabled());
    keep(*file, "9-first-page");
}

}  // namespace

#include "ViewCommandsEndToEndTest.moc"
