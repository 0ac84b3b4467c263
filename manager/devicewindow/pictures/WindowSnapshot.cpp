/*
 * Takes a dated picture of the window in a fixed order: stamp the caption, make room for the view
 * settings if full screen, grab, then write the bitmap and the JPEG. Snapshot drives the steps,
 * and a scope guard undoes the changes to the window on each way out. Saving first makes the
 * folders, then checks both paths, then writes; a failure at any of these points goes to the log
 * and the banner and ends the call with an empty path. The list of pictures grows only after both
 * files are written.
 */
#include "manager/devicewindow/pictures/WindowSnapshot.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/pictures/PictureFile.h"
#include "manager/devicewindow/pictures/PictureNames.h"
#include "manager/devicewindow/pictures/ViewSettingsText.h"
#include "manager/devicewindow/pictures/WindowGrab.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/Twips.h"
#include "platform/paths/PathPart.h"
#include "platform/sync/PumpUntil.h"
#include "platform/time/Clock.h"
#include "plotter/widget/PlotterWidget.h"

#include <QMdiSubWindow>
#include <QScopeGuard>

#include <filesystem>
#include <memory>
#include <system_error>

namespace devicewindow {

namespace {

// Room above the traces for the view settings of a full-screen picture.
constexpr int kViewSettingsTwips = 400;
constexpr std::int32_t kFileErrorSeconds = 5;

// Why a folder could not be made, as the system words it.
QString folderError(const QString& path)
{
    // Tries to make the folder once more, just to get an error code, as the callers have only a
    // yes or no from ensureFolder.
    std::error_code error;
    std::filesystem::create_directory(path.toStdString(), error);
    return error ? QString::fromStdString(error.message()) : QStringLiteral("not a folder");
}

void placePlotter(plotter::PlotterWidget& plotter, int top, int height)
{
    plotter.setGeometry(plotter.x(), top, plotter.width(), height);
    plotter.takeSize();
}

}  // namespace

QString WindowSnapshot::Snapshot()
{
    // The flag stays down until restore raises it, so a call that arrives while events are pumped
    // below returns at once.
    if (!idle_)
        return {};
    idle_ = false;
    QMdiSubWindow& window = parts_.subWindow();
    // Caption and height are read before anything is changed, because restore needs the old
    // values.
    const QString caption = window.windowTitle();
    const int plotterHeight = parts_.frame.PlotterTraces().height();
    const auto restoreWindow = qScopeGuard([&] { restore(caption, plotterHeight); });
    // One time serves both the caption and the JPEG's name, so the two agree.
    const QDateTime now = context_.clock.localNow();
    window.setWindowTitle(caption + QStringLiteral(" - ") + PictureNames::stamp(now));
    // Lets the window show the new caption before it is grabbed.
    platform::pumpOnce();
    return save(takePicture(), now);
}

QImage WindowSnapshot::takePicture()
{
    // Declared outside the branch so that the label lives until the grab below is done; it goes
    // when the method returns.
    std::unique_ptr<ViewSettingsText> viewSettings;
    if (state_.isFullScreen) {
        viewSettings = std::make_unique<ViewSettingsText>(parts_.frame.PictureWindowTraces(), tools_);
        plotter::PlotterWidget& plotter = parts_.frame.PlotterTraces();
        const int top = shell::twipsToPixels(kViewSettingsTwips);
        // The plotter gives up at the bottom what it is moved down: if the room came to 27 pixels,
        // a height of 600 would become 573.
        placePlotter(plotter, top, plotter.height() - top);
        platform::pumpOnce();
    }
    return WindowGrab::picture(parts_.subWindow());
}

QString WindowSnapshot::save(const QImage& picture, const QDateTime& now)
{
    const std::optional<QString> folder = ensurePictureFolder();
    if (!folder)
        return {};
    const QString root = context_.settings.snapshotPath.folder;
    const QString bitmap = platform::joinUnderRoot(*folder, {PictureNames::bitmapName(state_.windowKey)});
    const QString jpeg = PictureNames::freeJpegPath(
        *folder, PictureNames::jpegPrefix(state_.windowKey, engine_.defaultName()), now, state_.pictureCounter);
    // Both paths are checked before either file is written, so a bad JPEG name does not cost the
    // previous bitmap. An empty path is refused as well.
    for (const QString& path : {bitmap, jpeg}) {
        if (path.isEmpty() || !platform::isUnderRoot(root, path)) {
            reportFailure(*folder, QStringLiteral("a picture name leads outside the picture folder"));
            return {};
        }
    }
    if (const QString error = PictureFile::writeBitmap(picture, bitmap); !error.isEmpty()) {
        reportFailure(bitmap, error);
        return {};
    }
    lastBitmap_ = bitmap;
    // If this write fails, the new bitmap stays in place, but lastImage_ and allImages_ keep their
    // earlier values.
    if (const QString error = PictureFile::writeJpeg(picture, jpeg); !error.isEmpty()) {
        reportFailure(jpeg, error);
        return {};
    }
    record(jpeg);
    context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, QStringLiteral("picture written: ") + jpeg));
    return jpeg;
}

std::optional<QString> WindowSnapshot::ensurePictureFolder()
{
    const QString root = context_.settings.snapshotPath.folder;
    if (!shell::ModuleBrowser::ensureFolder(root)) {
        reportFailure(root, folderError(root));
        return std::nullopt;
    }
    const QStringList parts = PictureNames::folderParts(engine_.site(), engine_.partPath(), engine_.defaultName());
    QString folder = root;
    // Parents come before children: with the parts "Site" and "Part", level 1 makes root/Site and
    // level 2 root/Site/Part.
    for (qsizetype level = 1; level <= parts.size(); ++level) {
        folder = platform::joinUnderRoot(root, parts.first(level));
        if (folder.isEmpty()) {
            reportFailure(root, QStringLiteral("the site's folder leads outside the picture folder"));
            return std::nullopt;
        }
        if (!shell::ModuleBrowser::ensureFolder(folder)) {
            reportFailure(folder, folderError(folder));
            return std::nullopt;
        }
    }
    return folder;
}

void WindowSnapshot::record(const QString& jpeg)
{
    lastImage_ = jpeg;
    // The first path stands alone, so the list has no leading separator: "a.jpg", then
    // "a.jpg;b.jpg".
    allImages_ = allImages_.isEmpty() ? jpeg : allImages_ + u';' + jpeg;
}

void WindowSnapshot::reportFailure(const QString& path, const QString& error)
{
    // The path and the reason go to the log; the banner shows just the general file error for a
    // few seconds.
    context_.log.addLogLine(WindowIdentity::logLine(state_.windowKey, QStringLiteral("picture not written: ") + path + QStringLiteral(": ") + error));
    parts_.banner.setInfoLabel(context_.messages.message(shell::MessageTable::kFileError),
        static_cast<std::uint32_t>(parts_.config().block3.display.errorColour), kFileErrorSeconds);
}

void WindowSnapshot::restore(const QString& caption, int plotterHeight)
{
    parts_.subWindow().setWindowTitle(caption);
    placePlotter(parts_.frame.PlotterTraces(), 0, plotterHeight);
    // Raised after the caption and the plotter are back, so a call that arrives during the last
    // pump starts from a restored window.
    idle_ = true;
    platform::pumpOnce();
}

}  // namespace devicewindow
