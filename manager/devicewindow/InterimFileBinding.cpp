/*
 * Opens a recording in the engine, then ties the window to the configuration record found for its
 * path. bindFile works through folder, engine and record in that order and returns at the first
 * failure with its code; openFile wraps it, marks the window as initializing meanwhile and
 * releases a held record on failure. isFile and the window key are set only once the engine has
 * opened the file.
 */
#include "manager/devicewindow/InterimFileBinding.h"

#include "manager/devicewindow/ControlValues.h"
#include "manager/devicewindow/EnginePort.h"
#include "manager/devicewindow/FormPlotter.h"
#include "manager/shell/DeviceConfigStore.h"
#include "manager/shell/DeviceControlValues.h"
#include "manager/shell/MainFramePort.h"
#include "manager/shell/ProgramGlobals.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"

#include <QMdiSubWindow>
#include <QScopeGuard>

namespace devicewindow {

std::int32_t InterimFileBinding::openFile(std::int16_t indexPlot, const QString& path)
{
    WindowState& state = form_.state();
    state.isInitializing = true;
    // Clears the flag on every way out, an exception included.
    const auto bound = qScopeGuard([&state] { state.isInitializing = false; });
    const std::int32_t result = bindFile(indexPlot, path);
    if (result != 0)
        releaseConfiguration();
    return result;
}

std::int32_t InterimFileBinding::bindFile(std::int16_t indexPlot, const QString& path)
{
    WindowState& state = form_.state();
    const DeviceWindowContext& context = form_.context();
    EnginePort& engine = form_.engine();
    state.nameFile = path;
    if (path.isEmpty())
        return kFileNotFound;
    QString folder = shell::ModuleBrowser::getFolder(path);
    if (folder.isEmpty())
        return kFolderError;
    // The engine gets the folder without its last character, while the record further down keeps
    // the folder whole.
    folder.chop(1);
    if (!engine.setFileNameTRC(folder, shell::ModuleBrowser::getFileName(path)))
        return kFileError;
    // A non-zero code from the engine goes to the caller unchanged.
    const std::int32_t opened = engine.Open(path, 0);
    if (opened != 0)
        return opened;
    engine.setProgram(context.globals.programId, 0);
    state.isFile = true;
    state.indexPlot = indexPlot;
    state.windowKey = QString::number(indexPlot);
    const std::int16_t slot = context.deviceConfigs.findFileConfig(path);
    // The file is already open here, so this failure has to close it again.
    if (slot == -1) {
        engine.Close();
        return InstrumentBinding::kNoSlot;
    }
    state.indexDeviceConfig = slot;
    shell::DeviceControlValues values = controlValuesOf(engine);
    values.serialNumber = path;
    context.deviceConfigs.fillDeviceConfig(slot, values, true);
    shell::DeviceConfig& config = form_.deviceConfig();
    // A recording's folder goes into the record's second text, where reopening looks for it.
    config.reservedText = shell::ModuleBrowser::getFolder(path);
    form_.setAlias(shell::ModuleBrowser::getFileName(path));
    form_.plotter().setBackColor(
        platform::OleColor::toColorRef(static_cast<std::uint32_t>(config.block2.display.backgroundColour)));
    shell::DeviceConfigBlock2& place = config.block2;
    place.windowState = 0;
    form_.setBoundsQuietly(place.top, place.left, place.height, place.width);
    // Comes after the bounds: while this is false, PaneLayout::resize returns early and does not
    // store geometry over the record being read.
    state.resizable = true;
    form_.showWindow();
    form_.plotter().Redraw();
    context.deviceConfigs.saveDeviceConfig(config);
    return 0;
}

// The store hands a slot whose open flag is set back as it stands, as a window's that is open:
// a binding that fails must not leave it so.
void InterimFileBinding::releaseConfiguration()
{
    WindowState& state = form_.state();
    // -1 means that no record is held, so there are no flags to clear.
    if (state.indexDeviceConfig == -1)
        return;
    shell::DeviceConfig& config = form_.deviceConfig();
    config.block1.inUse = 0;
    config.block1.open = 0;
    state.indexDeviceConfig = -1;
}

}  // namespace devicewindow
