#include "manager/devicewindow/window/WindowIdentity.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/mainwindow/MainTools.h"

#include <QMdiSubWindow>

namespace devicewindow {

void WindowIdentity::setSerialNumber(const QString& serial)
{
    form_.state().windowKey = serial;
}

QString WindowIdentity::getSerialNumber() const
{
    return form_.state().windowKey;
}

bool WindowIdentity::hasOption(int bit) const
{
    return (form_.context().settings.fileNameFlags & bit) != 0;
}

void WindowIdentity::setAlias(const QString& alias)
{
    WindowState& state = form_.state();
    const QString trimmed = alias.trimmed();
    if (state.isFile) {
        state.title = trimmed;
    } else {
        state.title = hasOption(kAliasIsSerial) ? shell::DeviceConfigStore::deviceKey(state.windowKey)
                                                : trimmed + QStringLiteral(" (") + state.windowKey.trimmed() + u')';
        form_.context().deviceList.setAlias(state.windowKey, trimmed);
    }
    form_.subWindow().setWindowTitle(state.title);
    shell::setFixedText(form_.deviceConfig().block2.alias, trimmed);
    if (state.indexPlot != -1) {
        const QString key = shell::MainTools::windowToolKey(state.indexPlot);
        form_.context().mainFrame.setToolCaption(key, state.title);
        form_.context().mainFrame.setToolVisible(key, true);
    }
}

QString WindowIdentity::getAlias() const
{
    return form_.engine().alias();
}

void WindowIdentity::setSite(const QString& site)
{
    EnginePort& engine = form_.engine();
    if (site == engine.site())
        return;
    engine.setSite(site);
    form_.context().deviceList.setSite(form_.state().windowKey, site);
    shell::setFixedText(form_.deviceConfig().block2.site, site);
}

void WindowIdentity::setPathFile(QString& path)
{
    if (path.isEmpty()) {
        QString base = form_.context().baseFolder;
        if (base.endsWith(u'/'))
            base.chop(1);
        path = base + QStringLiteral("/Files");
    }
    form_.engine().setPathFile(path);
}

}  // namespace devicewindow
