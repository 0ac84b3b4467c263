/*
 * Keeps the window's key, title, alias, site and data folder in step across the places that hold
 * them: the shared WindowState, the engine, the device list, the window's configuration slot and
 * the main frame's tools. The key must be set before the alias or site, since both use it to
 * address the device list.
 */
#include "manager/devicewindow/window/WindowIdentity.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/mainwindow/MainTools.h"

#include <utility>

namespace devicewindow {

WindowIdentity::WindowIdentity(WindowState& state, const DeviceWindowContext& context, WindowEnginePort& engine,
    std::function<shell::DeviceConfig&()> boundConfig, std::function<void(const QString&)> showTitle)
    : state_(state),
      context_(context),
      engine_(engine),
      boundConfig_(std::move(boundConfig)),
      showTitle_(std::move(showTitle))
{
}

void WindowIdentity::setSerialNumber(const QString& serial)
{
    state_.windowKey = serial;
}

QString WindowIdentity::getSerialNumber() const
{
    return state_.windowKey;
}

bool WindowIdentity::hasOption(int bit) const
{
    return (context_.settings.fileNameFlags & bit) != 0;
}

void WindowIdentity::setAlias(const QString& alias)
{
    const QString trimmed = alias.trimmed();
    if (state_.isFile) {
        state_.title = trimmed;
    } else {
        // With the flag set the title is the device key alone; otherwise alias "Roof" and key "K12
        // " give "Roof (K12)". The device list gets the bare alias in both cases.
        state_.title = hasOption(kAliasIsSerial) ? shell::DeviceConfigStore::deviceKey(state_.windowKey)
                                                 : trimmed + QStringLiteral(" (") + state_.windowKey.trimmed() + u')';
        context_.deviceList.setAlias(state_.windowKey, trimmed);
    }
    showTitle_(state_.title);
    shell::setFixedText(boundConfig_().block2.alias, trimmed);
    // At -1 the window has no plot index, so there is no window tool to caption or show.
    if (state_.indexPlot != -1) {
        const QString key = shell::MainTools::windowToolKey(state_.indexPlot);
        context_.mainFrame.setToolCaption(key, state_.title);
        context_.mainFrame.setToolVisible(key, true);
    }
}

QString WindowIdentity::getAlias() const
{
    return engine_.alias();
}

void WindowIdentity::setSite(const QString& site)
{
    // The engine's copy decides: an unchanged site leaves the device list and the configuration
    // slot unwritten.
    if (site == engine_.site())
        return;
    engine_.setSite(site);
    context_.deviceList.setSite(state_.windowKey, site);
    shell::setFixedText(boundConfig_().block2.site, site);
}

void WindowIdentity::setPathFile(QString& path)
{
    if (path.isEmpty()) {
        QString base = context_.baseFolder;
        // Drops a closing slash so that "/data/" gives "/data/Files", not "/data//Files".
        if (base.endsWith(u'/'))
            base.chop(1);
        path = base + QStringLiteral("/Files");
    }
    engine_.setPathFile(path);
}

}  // namespace devicewindow
