/*
 * Turns the move and resize events of watched window frames into one delayed write of their
 * places. An event only restarts a timer; when that runs out, a pass over the context's plotter
 * windows saves each bound, visible window whose geometry differs from the place last written.
 * Those places are kept by window index, so watch() drops the window's entry and the next pass
 * writes it afresh.
 */
#include "manager/shell/windows/WindowPlaceKeeper.h"

#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/settings/SettingsStore.h"

#include <QEvent>
#include <QMdiSubWindow>

namespace shell {

namespace {

bool samePlace(const FormGeometry& a, const FormGeometry& b)
{
    return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width && a.state == b.state;
}

}  // namespace

WindowPlaceKeeper::WindowPlaceKeeper(ShellContext& context) : context_(context)
{
    // One store for a whole drag or arrangement.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleTime);
    connect(&settle_, &QTimer::timeout, this, &WindowPlaceKeeper::storeChangedPlaces);
}

void WindowPlaceKeeper::watch(DeviceWindowPort& window)
{
    QMdiSubWindow& frame = window.subWindow();
    frame.removeEventFilter(this);
    frame.installEventFilter(this);
    // A kept entry could equal the window's present place and make storePlace() skip the write,
    // although the window may by now use another configuration.
    auto& windows = context_.plotterWindows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].get() == &window)
            stored_.erase(i);
    }
}

bool WindowPlaceKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // Starting a running timer begins its interval anew, so the store waits until 500 ms have
    // passed without a move or resize.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        settle_.start();
    // The base class answers false, so the frame still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void WindowPlaceKeeper::storeChangedPlaces()
{
    if (context_.settingsStore().keepsWindowPlaces())
        return;
    auto& windows = context_.plotterWindows();
    for (std::size_t i = 0; i < windows.size(); ++i) {
        DeviceWindowPort& window = *windows[i];
        // An index of -1 names no configuration to write to.
        if (window.members().binding == BindingState::Bound && window.members().indexDeviceConfig != -1
            && !window.subWindow().isHidden() && !window.subWindow().isMinimized())
            storePlace(window, i);
    }
}

// A configuration that cannot be written is tried again at the next change; the log says why.
void WindowPlaceKeeper::storePlace(DeviceWindowPort& window, std::size_t index)
{
    const FormGeometry place = window.geometryTwips();
    if (const auto last = stored_.find(index); last != stored_.end() && samePlace(last->second, place))
        return;
    DeviceConfig& config = context_.deviceConfigs().slot(window.members().indexDeviceConfig);
    DeviceConfigBlock2& frame = config.block2;
    frame.top = place.top;
    frame.left = place.left;
    frame.height = place.height;
    frame.width = place.width;
    frame.windowState = place.state;
    if (context_.deviceConfigs().saveDeviceConfig(config))
        stored_[index] = place;
}

}  // namespace shell
