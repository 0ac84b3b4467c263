// Damaged places in the settings and in a device window's configuration, met by the program
// started as main starts it: the device list and the reopened device window stand where they
// can be seen.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/list/LinkLayout.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowManager.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace e2etest;


// The largest size any device window's plotter had, hidden or shown, while it watches.
class PlotterSizes : public QObject {
public:
    // Installed on the application object, the filter sees the events of every widget, so plotters
    // the program creates later are watched without being known here. An application must exist
    // before the object is built, and the destructor takes the filter out again.
    PlotterSizes() { QCoreApplication::instance()->installEventFilter(this); }
    ~PlotterSizes() override { QCoreApplication::instance()->removeEventFilter(this); }
    PlotterSizes(const PlotterSizes&) = delete;
    PlotterSizes& operator=(const PlotterSizes&) = delete;

    // Invalid, at -1 by -1, until a plotter has had an event. A caller has to check isValid()
    // first, since -1 is below any upper bound.
    QSize largest() const { return largest_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWidgetType() && watched->objectName() == QLatin1String("PlotterTraces")) {
            // Width and height grow independently: plotters of 400 by 100 and 200 by 300 give 400
            // by 300. The widget's own size is read at any event, because Qt holds back the resize
            // event of a hidden widget until it is shown.
            largest_ = largest_.expandedTo(static_cast<QWidget*>(watched)->size());
            if (event->type() == QEvent::Resize)
                largest_ = largest_.expandedTo(static_cast<QResizeEvent*>(event)->size());
        }
        // The filter only watches: returning false lets the event go on to its receiver.
        return false;
    }

private:
    QSize largest_;
};

class StoredPlacesEndToEndTest : public ProgramFixture {
protected:
    // Decodes the stored settings, changes two numbers and encodes them again, so the file stays
    // readable and only the place of the device list is damaged. Call it after the program has
    // made its last save, or that save replaces the damage.
    void damageStoredSettings()
    {
        const QString path = context().settingsStore().settingsFilePath();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::optional<shell::IniSettings> settings = shell::decodeIniSettings(file.readAll());
        file.close();
        ASSERT_TRUE(settings);
        settings->linkWindow.top = 900000;
        // INT_MAX leaves no room for arithmetic: adding even a width of 1 to it overflows an int.
        settings->linkWindow.left = INT_MAX;
        // Opening for writing alone empties the file first, so nothing of the old text remains
        // behind a shorter new one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(shell::encodeIniSettings(*settings));
    }
};

// The files of a folder and the settings file as a kill -9 leaves them: what the program wrote
// afterwards, on its way out, is undone.
class FilesAsLeft {
public:
    // The contents are read into memory at construction, so the moment of construction is the
    // moment of the simulated kill.
    FilesAsLeft(const QString& folder, const QString& settingsFile) : folder_(folder), settingsFile_(settingsFile)
    {
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            keep(files.next());
        keep(settingsFile);
    }

    void restore() const
    {
        // The settings file is listed by itself because it need not lie in the folder. The paths
        // are gathered before anything is removed, so the iterator does not walk a folder that is
        // changing.
        QStringList written{settingsFile_};
        QDirIterator files(folder_, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            written.append(files.next());
        for (const QString& path : written) {
            // A path without kept bytes was not there at the snapshot, so it goes. That holds for
            // the settings file too.
            if (!kept_.contains(path))
                QFile::remove(path);
        }
        // Every kept file is written anew, which also brings back one that was deleted since.
        for (const auto& [path, bytes] : kept_) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            file.write(bytes);
        }
    }

private:
    void keep(const QString& path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            kept_[path] = file.readAll();
    }

    QString folder_;
    QString settingsFile_;
    std::map<QString, QByteArray> kept_;
};

// Twelve acquiring instruments' windows, as an operator's day leaves them.
class TiledPlacesEndToEndTest : public ProgramFixture {
protected:
    static constexpr int kWindows = 12;

    // This hides the base class's static method of the same name, and GoogleTest calls only this
    // one, so the base's has to be called here.
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        useInstruments(quietInstruments(kWindows));
    }

    // Null while no window of that serial is open. The window belongs to the program, so the
    // pointer must not outlive it.
    const QMdiSubWindow* windowOf(const QString& serial)
    {
        const devicewindow::FormPlotter* form = deviceWindowOf(main(), serial);
        return form ? &form->subWindow() : nullptr;
    }

    // The place stored for the instrument's window, in pixels, as the next start reads it.
    QRect storedPlace(const QString& serial)
    {
        shell::DeviceConfigStore& store = context().deviceConfigs();
        shell::DeviceConfig config;
        const QString path = store.configFilePath(shell::DeviceConfigStore::deviceKey(serial));
        // Without a file the result is a null rectangle, which equals no real window's geometry,
        // so a caller that polls just keeps waiting.
        if (!QFile::exists(path))
            return {};
        store.readDeviceConfig(config, path);
        const shell::DeviceConfigBlock2& frame = config.block2;
        return QRect(shell::twipsToPixels(frame.left), shell::twipsToPixels(frame.top), shell::twipsToPixels(frame.width),
            shell::twipsToPixels(frame.height));
    }
};

}  // namespace

// The places reach the configurations while the windows stay open: a run that ends without its
// shutdown reopens every window where it stood.
TEST_F(TiledPlacesEndToEndTest, TiledWindowsComeBackAtTheirPlacesAfterAnAbnormalEnd)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    std::map<QString, QRect> tiled;
    for (int node = 0; node < kWindows; ++node)
        ASSERT_EQ(program_->wiring().windows().openWindow(quietSerial(node), false, true), 0) << node;
    action("ID_TileHorizontal").trigger();
    // A subwindow's geometry is relative to its parent, so the rectangle starts at 0, 0 and takes
    // only its size from the screen.
    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->availableGeometry().size());
    for (int node = 0; node < kWindows; ++node) {
        const QMdiSubWindow* window = windowOf(quietSerial(node));
        ASSERT_NE(window, nullptr);
        // A place outside the screen could be moved inside at the next start, and the comparison
        // after the reopening would then fail for that reason alone.
        ASSERT_TRUE(screen.contains(window->geometry())) << node;
        tiled[quietSerial(node)] = window->geometry();
    }
    // The wait runs the event loop and reads the files again each time, so it passes only once all
    // twelve places are on disk with the windows still open.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(tiled.begin(), tiled.end(),
                [this](const auto& window) { return storedPlace(window.first) == window.second; });
        },
        static_cast<int>(std::chrono::milliseconds(kGenerous).count())));
    // The snapshot comes after the places are stored and before the program closes. Taken later,
    // it would include what the shutdown writes, and the test would no longer show an abnormal
    // end.
    const FilesAsLeft killed(context().settings().configPath.folder, context().settingsStore().settingsFilePath());
    ASSERT_TRUE(closeProgram());
    // The program is destroyed before the files are put back, so nothing its destructor writes can
    // survive either.
    program_.reset();
    killed.restore();

    // No window is opened by hand in this second run: those found below come from the restored
    // files.
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    saveGrab(main(), QStringLiteral("tiled-places-reopened"));
    for (const auto& [serial, place] : tiled) {
        SCOPED_TRACE(serial.toStdString());
        const QMdiSubWindow* window = windowOf(serial);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->geometry(), place) << window->x() << "," << window->y() << " " << window->width() << "x"
                                             << window->height() << " for " << place.x() << "," << place.y() << " "
                                             << place.width() << "x" << place.height();
    }
}

TEST_F(StoredPlacesEndToEndTest, TheDeviceListAndADeviceWindowFromDamagedPlacesStandInsideTheScreen)
{
    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    closeFirstRunBox();
    // The first run is there to leave a settings file that can be damaged. The program object
    // stays until both files are changed, since context() is still needed to reach the stores.
    action("ID_Exit").trigger();
    damageStoredSettings();
    ASSERT_TRUE(storeOpenConfig(context().deviceConfigs(), shell::DeviceConfigStore::deviceKey(kSerialB),
        [](shell::DeviceConfig& config) {
            config.serial = kSerialB;
            config.block2.top = 900000;
            config.block2.left = -900000;
            config.block2.height = INT_MAX;
            config.block2.width = INT_MAX;
        }));
    program_.reset();

    ASSERT_EQ(start({QStringLiteral("/nopresentation")}), Outcome::Running);
    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->availableGeometry().size());
    fleet::FormLink* list = program_->wiring().deviceList().loadedForm();
    ASSERT_NE(list, nullptr);
    // Its width comes from its columns, a little more than the offscreen screen has.
    const QRect listed = list->subWindow().geometry();
    EXPECT_TRUE(screen.contains(listed.topLeft()));
    // With a screen 800 wide and a list 820 wide the limit is max(0, -20) = 0, so a list that is
    // too wide must start at the left edge. A list 300 wide could start at 500 at most.
    EXPECT_LE(listed.left(), std::max(0, screen.width() - listed.width()));
    // QRect::bottom() is the last row inside, 599 for a height of 600, so 1 is added to get the
    // height back.
    EXPECT_LE(listed.top(), screen.bottom() + 1 - shell::twipsToPixels(fleet::LinkLayout::kLoadHeight));
    // The lookup takes the serial padded with spaces to 16 characters.
    const int index = program_->wiring().windows().findWindowBySerial(kSerialB.leftJustified(16));
    ASSERT_GE(index, 0);
    const QRect placed = context().plotterWindows().at(static_cast<std::size_t>(index))->subWindow().geometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    saveGrab(main(), QStringLiteral("damaged-places"));
}

// A window the last run left open is laid out at its stored size from its first layout: never at
// the size the program gives a window without a stored place, the main window's whole area.
TEST_F(StoredPlacesEndToEndTest, AWindowReopenedAtStartIsNeverLaidOutLargerThanItsStoredSize)
{
    const QSize stored(470, 300);
    // prepare() gives the store before the program has started, so the configuration is in place
    // when the start looks for windows to reopen.
    shell::DeviceConfigStore& store = prepare({QStringLiteral("/nopresentation")});
    ASSERT_TRUE(storeOpenConfig(store, kSerialB, [&stored](shell::DeviceConfig& config) {
        config.block2.top = 0;
        config.block2.left = 0;
        config.block2.height = shell::pixelsToTwips(stored.height());
        config.block2.width = shell::pixelsToTwips(stored.width());
    }));
    // The watcher has to exist before start(), or the first layouts, which are the point of this
    // test, would pass unseen.
    const PlotterSizes sizes;
    ASSERT_EQ(program_->start(), Outcome::Running);
    closeFirstRunBox();
    const int index = program_->wiring().windows().findWindowBySerial(kSerialB.leftJustified(16));
    ASSERT_GE(index, 0);
    const QMdiSubWindow& window = context().plotterWindows().at(static_cast<std::size_t>(index))->subWindow();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), stored);
    const QSize largest = sizes.largest();
    // Shows that a plotter was seen at all. Without it the two bounds below would hold for -1 by
    // -1 and prove nothing.
    EXPECT_TRUE(largest.isValid());
    EXPECT_LE(largest.width(), stored.width()) << largest.width() << " x " << largest.height();
    EXPECT_LE(largest.height(), stored.height()) << largest.width() << " x " << largest.height();
}
