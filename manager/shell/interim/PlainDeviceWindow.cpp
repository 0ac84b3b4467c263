/*
 * Binds one MDI child to an instrument or a recording, with nothing drawn but the plot's
 * background. openDevice and openFile hold the initializing flag while the control is opened, a
 * configuration slot is found and filled from it, and the window is placed from that slot before
 * the record is saved. A result of 0 means bound; after another value, a slot still recorded in
 * the members is released. Close events of the subwindow pass through the event filter, which
 * hides it and hands a bound window to the opener under the key chosen at binding.
 */
#include "manager/shell/interim/PlainDeviceWindow.h"

#include "iozelvark/IOZelvark.h"
#include "manager/shell/DeviceConfigStore.h"
#include "manager/shell/ShellContext.h"
#include "manager/shell/Twips.h"
#include "manager/shell/WindowOpener.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/mainwindow/MainTools.h"
#include "platform/messages/WindowHandle.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace shell {

namespace {

// Results of the binding steps, besides 0 for success and the codes that Open returns: 30 for an
// empty path, 44 for a path that yields no folder, 42 when the control refuses folder and name, 5
// when there is no slot.
constexpr std::int32_t kFileNotFound = 30;
constexpr std::int32_t kFileError = 42;
constexpr std::int32_t kFolderError = 44;
constexpr std::int32_t kNoConfiguration = 5;
constexpr int kOperatorClose = 0;

// serialNumber receives the text the binding was asked for: the serial of an instrument, but the
// whole path of a recording.
DeviceControlValues valuesOf(iozelvark::IOZelvark& control, const QString& serialOrPath)
{
    DeviceControlValues values;
    values.device = control.device();
    values.serialNumber = serialOrPath;
    values.site = control.site();
    values.alias = control.alias();
    values.code = control.code();
    values.group = control.group();
    values.maxAlarms = control.maxAlarms();
    values.siteNumber = static_cast<std::int16_t>(control.siteNumber());
    values.siteNumberTotal = static_cast<std::int16_t>(control.siteNumberTotal());
    values.frequency = control.frequency();
    return values;
}

}  // namespace

PlainDeviceWindow::PlainDeviceWindow(ShellContext& context, WindowOpener& windows, QMdiArea& area, int index,
    const std::string& bridgeLibrary, std::chrono::milliseconds readyToCloseLimit)
    : context_(context), windows_(windows), index_(index), readyToCloseLimit_(readyToCloseLimit)
{
    iozelvark::ControlOptions options;
    options.bridgeLibrary = bridgeLibrary;
    control_ = std::make_unique<iozelvark::IOZelvark>(nullptr, options);
    // The engine is built on the control, so the control is made first; declared after it, the
    // engine is also destroyed first.
    engine_ = std::make_unique<InterimEngine>(*control_);
    plotter_ = new plotter::PlotterWidget(this);
    plotter_->setObjectName(QStringLiteral("PlotterTraces"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plotter_);
    // addSubWindow puts this widget inside a QMdiSubWindow, so showing, titles and geometry go
    // through subWindow_ from here on. The first title counts from one: index 0 reads "1" until a
    // binding replaces it.
    subWindow_ = area.addSubWindow(this);
    subWindow_->setWindowTitle(QString::number(index + 1));
    subWindow_->installEventFilter(this);
    subWindow_->hide();
    handle_ = std::make_unique<platform::WindowHandle>(this);
}

// Defaulted here because the header only forward-declares some of the types its unique_ptrs own,
// and deleting those needs their full definitions.
PlainDeviceWindow::~PlainDeviceWindow() = default;

QString PlainDeviceWindow::getAlias() const
{
    return control_->alias();
}

void PlainDeviceWindow::setToolPressed(const QString& key, bool pressed)
{
    if (pressed)
        pressedTools_.insert(key);
    else
        pressedTools_.remove(key);
}

// The disabled keys are stored, not the enabled ones, so a key that was never set counts as
// enabled, while a key never pressed counts as not pressed.
void PlainDeviceWindow::setToolEnabled(const QString& key, bool enabled)
{
    if (enabled)
        disabledTools_.remove(key);
    else
        disabledTools_.insert(key);
}

void PlainDeviceWindow::showWindow()
{
    subWindow_->show();
}

void PlainDeviceWindow::hideWindow()
{
    subWindow_->hide();
}

void PlainDeviceWindow::restoreWindow()
{
    subWindow_->showNormal();
}

void PlainDeviceWindow::focusWindow()
{
    if (auto* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
}

void PlainDeviceWindow::redraw()
{
    update();
}

FormGeometry PlainDeviceWindow::geometryTwips() const
{
    const QRect place = subWindow_->geometry();
    // 1 is minimized, 2 maximized, 0 normal. The record below takes top before left and height
    // before width, unlike setGeometry in showBound.
    const std::int16_t state = subWindow_->isMinimized() ? 1 : subWindow_->isMaximized() ? 2 : 0;
    return FormGeometry{1, pixelsToTwips(place.top()), pixelsToTwips(place.left()), pixelsToTwips(place.height()),
        pixelsToTwips(place.width()), state};
}

std::int32_t PlainDeviceWindow::openDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder)
{
    isInitializing_ = true;
    const std::int32_t result = bindDevice(indexPlot, serial, dataFolder);
    if (result != 0)
        releaseConfiguration();
    isInitializing_ = false;
    return result;
}

std::int32_t PlainDeviceWindow::openFile(std::int16_t indexPlot, const QString& path)
{
    isInitializing_ = true;
    const std::int32_t result = bindFile(indexPlot, path);
    if (result != 0)
        releaseConfiguration();
    isInitializing_ = false;
    return result;
}

// Without a configuration slot the instrument is closed again, so another window can have it.
std::int32_t PlainDeviceWindow::bindDevice(std::int16_t indexPlot, const QString& serial, const QString& dataFolder)
{
    iozelvark::IOZelvark::getDevicesInfoLink(context_.devicesInfoLink());
    const std::int32_t opened = control_->Open(serial, static_cast<qint32>(handle_->value()));
    if (opened != 0)
        return opened;
    control_->setProgram(context_.globals().programId, 0);
    members_.isFile = false;
    members_.indexPlot = indexPlot;
    windowKey_ = serial;
    // The slot is looked up by the serial number the control reports, which is why Open comes
    // first; the serial passed in is what the record is filled with.
    if (!takeConfiguration(context_.deviceConfigs().findDeviceConfig(control_->serialNumber()), false, serial))
        return kNoConfiguration;
    control_->setPathFile(dataFolder.isEmpty() ? context_.baseFolder() + QStringLiteral("Files") : dataFolder);
    setTitle(control_->alias().trimmed() + QStringLiteral(" (") + serial + u')');
    setToolPressed(QStringLiteral("ID_GridDivision"), true);
    setToolPressed(QStringLiteral("ID_SubGridDivision"), true);
    DeviceConfig& config = context_.deviceConfigs().slot(members_.indexDeviceConfig);
    showBound(config);
    // Saved after showBound, because that resets the window state in this same record.
    context_.deviceConfigs().saveDeviceConfig(config);
    return 0;
}

std::int32_t PlainDeviceWindow::bindFile(std::int16_t indexPlot, const QString& path)
{
    // Stored before the checks, so the path stays in the members even when the binding fails.
    members_.nameFile = path;
    if (path.isEmpty())
        return kFileNotFound;
    QString folder = ModuleBrowser::getFolder(path);
    if (folder.isEmpty())
        return kFolderError;
    folder.chop(1);
    if (!control_->setFileNameTRC(folder, ModuleBrowser::getFileName(path)))
        return kFileError;
    const std::int32_t opened = control_->Open(path, 0);
    if (opened != 0)
        return opened;
    control_->setProgram(context_.globals().programId, 0);
    members_.isFile = true;
    members_.indexPlot = indexPlot;
    // A recording is keyed by its plot number, for example "3", and not by its path.
    // getSerialNumber returns this key, and closeRequested passes it on with isFile, which tells
    // the two kinds of key apart.
    windowKey_ = QString::number(indexPlot);
    if (!takeConfiguration(context_.deviceConfigs().findFileConfig(path), true, path))
        return kNoConfiguration;
    setTitle(ModuleBrowser::getFileName(path));
    DeviceConfig& config = context_.deviceConfigs().slot(members_.indexDeviceConfig);
    showBound(config);
    context_.deviceConfigs().saveDeviceConfig(config);
    return 0;
}

// A recording's folder goes into the record's second text, where reopening looks for it.
bool PlainDeviceWindow::takeConfiguration(std::int16_t slot, bool isFile, const QString& serialOrPath)
{
    if (slot == -1) {
        control_->Close();
        return false;
    }
    members_.indexDeviceConfig = slot;
    DeviceConfigStore& store = context_.deviceConfigs();
    store.fillDeviceConfig(slot, valuesOf(*control_, serialOrPath), isFile);
    store.slot(slot).reservedText = isFile ? ModuleBrowser::getFolder(serialOrPath) : QString();
    return true;
}

// The store hands a slot whose open flag is set back as it stands, as a window's that is open:
// a binding that fails must not leave it so.
void PlainDeviceWindow::releaseConfiguration()
{
    // -1 means that no slot is held, so a repeated call does nothing. The index is cleared last
    // because the slot is reached through it.
    if (members_.indexDeviceConfig == -1)
        return;
    DeviceConfig& config = context_.deviceConfigs().slot(members_.indexDeviceConfig);
    config.block1.inUse = 0;
    config.block1.open = 0;
    members_.indexDeviceConfig = -1;
}

void PlainDeviceWindow::setTitle(const QString& title)
{
    subWindow_->setWindowTitle(title);
    Tool& tool = context_.mainWindow().tool(MainTools::windowToolKey(index_));
    tool.setCaption(title);
    tool.setVisible(true);
}

void PlainDeviceWindow::showBound(DeviceConfig& config)
{
    plotter_->core().setBackColor(static_cast<std::uint32_t>(config.block2.display.backgroundColour));
    DeviceConfigBlock2& frame = config.block2;
    // A record kept as minimized or maximized opens as a normal window. showNormal precedes
    // setGeometry so that the stored place applies to the normal state.
    frame.windowState = 0;
    subWindow_->showNormal();
    subWindow_->setGeometry(twipsToPixels(frame.left), twipsToPixels(frame.top), twipsToPixels(frame.width),
        twipsToPixels(frame.height));
    subWindow_->show();
    plotter_->core().Redraw();
}

bool PlainDeviceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the subwindow from handling the close itself; closeRequested alone
    // decides what happens.
    if (watched == subWindow_ && event->type() == QEvent::Close) {
        closeRequested(*event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The instance stays for the next binding: the close box hides it and, when it is bound, has
// the shell release it. Refused while it binds.
void PlainDeviceWindow::closeRequested(QEvent& event)
{
    event.ignore();
    if (isInitializing_)
        return;
    hideWindow();
    // An unbound window is merely hidden, since the shell has no binding to release for it.
    if (members_.binding == BindingState::Bound)
        windows_.closeWindow(windowKey_, kOperatorClose, members_.isFile);
}

bool PlainDeviceWindow::unload()
{
    const bool ready = platform::pumpUntil([this] { return control_->readyToClose(); }, readyToCloseLimit_);
    // Hidden whether or not the control became ready within the limit; the result tells the caller
    // which it was.
    subWindow_->hide();
    return ready;
}

}  // namespace shell
